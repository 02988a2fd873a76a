// Prints the name that UI Automation gives each element of a top-level window, one a line, so that
// a test reads what another program's window shows through its accessibility, not by OCR.
//   uia_texts WINDOW_CAPTION
// MinGW-w64 ships neither the declarations of the client functions nor their import library: they
// are declared here as the Windows SDK has them and looked up at run time.

#include <windows.h>

#include <oleauto.h>

#include <cstdio>
#include <string>

namespace {

using Node = void *;

enum ConditionType : int { conditionTrue = 0 };
enum TreeScope : int { treeScopeElement = 1 };
enum AutomationElementMode : int { automationElementModeFull = 1 };
constexpr int namePropertyId = 30005;

struct UiaCondition
{
    ConditionType type;
};

struct UiaCacheRequest
{
    UiaCondition *viewCondition;
    TreeScope scope;
    int *properties;
    int propertyCount;
    int *patterns;
    int patternCount;
    AutomationElementMode mode;
};

struct UiaFindParams
{
    int maxDepth;
    BOOL findFirst;
    BOOL excludeRoot;
    UiaCondition *findCondition;
};

using NodeFromHandle = HRESULT(WINAPI *)(HWND, Node *);
using Find = HRESULT(WINAPI *)(Node, UiaFindParams *, UiaCacheRequest *, SAFEARRAY **, SAFEARRAY **,
                               SAFEARRAY **);

std::string utf8(BSTR text)
{
    const int length = static_cast<int>(SysStringLen(text));
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, result.data(), size, nullptr, nullptr);
    return result;
}

int fail(const char *what, HRESULT result = S_OK)
{
    std::fprintf(stderr, "uia_texts: %s (0x%08lx)\n", what, static_cast<unsigned long>(result));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: uia_texts WINDOW_CAPTION\n");
        return 2;
    }
    const HWND window = FindWindowA(nullptr, argv[1]);
    if (!window)
        return fail("no window has that caption");

    const HMODULE library = LoadLibraryW(L"uiautomationcore.dll");
    const auto nodeFromHandle = reinterpret_cast<NodeFromHandle>(
            reinterpret_cast<void *>(GetProcAddress(library, "UiaNodeFromHandle")));
    const auto find
            = reinterpret_cast<Find>(reinterpret_cast<void *>(GetProcAddress(library, "UiaFind")));
    if (!nodeFromHandle || !find)
        return fail("no UI Automation client functions");

    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    Node root = nullptr;
    HRESULT result = nodeFromHandle(window, &root);
    if (FAILED(result) || !root)
        return fail("no node for the window", result);

    UiaCondition all {conditionTrue};
    int name = namePropertyId;
    UiaCacheRequest request {&all, treeScopeElement,         &name, 1, nullptr,
                             0,    automationElementModeFull};
    UiaFindParams params {-1, FALSE, FALSE, &all};
    SAFEARRAY *data = nullptr;
    SAFEARRAY *offsets = nullptr;
    SAFEARRAY *structures = nullptr;
    result = find(root, &params, &request, &data, &offsets, &structures);
    if (FAILED(result) || !data)
        return fail("the search of the window's elements failed", result);

    // One row an element: the element, then the name asked for.
    LONG firstRow = 0;
    LONG lastRow = -1;
    SafeArrayGetLBound(data, 1, &firstRow);
    SafeArrayGetUBound(data, 1, &lastRow);
    for (LONG row = firstRow; row <= lastRow; ++row) {
        LONG index[2] = {row, 1};
        VARIANT value;
        VariantInit(&value);
        if (SUCCEEDED(SafeArrayGetElement(data, index, &value)) && value.vt == VT_BSTR)
            std::printf("%s\n", utf8(value.bstrVal).c_str());
        VariantClear(&value);
    }
    return 0;
}
