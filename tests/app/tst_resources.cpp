// Reads the resources back, so that the icon and the version resource are checked field by field:
// on Linux from the generated resource script compiled with the cross resource compiler, on Windows
// from the linked program itself.

#include "AppInfo.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr quint16 rtIcon = 3;
constexpr quint16 rtGroupIcon = 14;
constexpr quint16 rtVersion = 16;
constexpr quint16 rtManifest = 24;
constexpr quint16 englishUnitedStates = 1033;

// Reads little-endian fields and UTF-16 strings from a byte block, failing softly past its end.
class Reader
{
public:
    Reader(const QByteArray &data, qsizetype offset = 0) : m_data(data), m_offset(offset) { }

    bool atEnd() const { return m_offset >= m_data.size(); }
    bool ok() const { return m_ok; }
    qsizetype offset() const { return m_offset; }
    void seek(qsizetype offset) { m_offset = offset; }
    void align() { m_offset = (m_offset + 3) & ~qsizetype(3); }

    template<typename T> T read()
    {
        if (m_offset + qsizetype(sizeof(T)) > m_data.size()) {
            m_ok = false;
            return T {};
        }
        const T value = qFromLittleEndian<T>(m_data.constData() + m_offset);
        m_offset += sizeof(T);
        return value;
    }

    QString readString()
    {
        QString text;
        for (char16_t c = read<quint16>(); c != 0 && m_ok; c = read<quint16>())
            text.append(QChar(c));
        return text;
    }

    // A resource type or name: an ordinal after 0xFFFF, or else a string.
    QString readNameOrOrdinal()
    {
        if (m_offset + 2 <= m_data.size()
            && qFromLittleEndian<quint16>(m_data.constData() + m_offset) == 0xFFFF) {
            read<quint16>();
            return u"#%1"_s.arg(read<quint16>());
        }
        return readString();
    }

    QByteArray bytes(qsizetype size)
    {
        if (m_offset + size > m_data.size()) {
            m_ok = false;
            return {};
        }
        const QByteArray result = m_data.mid(m_offset, size);
        m_offset += size;
        return result;
    }

private:
    const QByteArray &m_data;
    qsizetype m_offset;
    bool m_ok = true;
};

struct Resource
{
    QString type;
    QString name;
    quint16 language = 0;
    QByteArray data;
};

#ifndef PROGRAM_FILE
std::optional<QList<Resource>> parseResFile(const QByteArray &file)
{
    QList<Resource> resources;
    Reader reader(file);
    while (!reader.atEnd()) {
        const qsizetype start = reader.offset();
        const auto dataSize = reader.read<quint32>();
        const auto headerSize = reader.read<quint32>();
        Resource resource;
        resource.type = reader.readNameOrOrdinal();
        resource.name = reader.readNameOrOrdinal();
        reader.align();
        reader.read<quint32>(); // data version
        reader.read<quint16>(); // memory flags
        resource.language = reader.read<quint16>();
        reader.seek(start + headerSize);
        resource.data = reader.bytes(dataSize);
        reader.align();
        if (!reader.ok())
            return std::nullopt;
        // A 32-bit resource file opens with an empty entry that marks its format.
        if (!(resource.type == u"#0"_s && resource.data.isEmpty()))
            resources.append(resource);
    }
    return resources;
}

#else
constexpr quint16 pe32PlusMagic = 0x20B;
constexpr quint16 windowsGuiSubsystem = 2;

// The offset of the optional header of a 64-bit executable, or nothing.
std::optional<qsizetype> optionalHeader(const QByteArray &image)
{
    Reader reader(image, 0x3C);
    const auto peOffset = reader.read<quint32>();
    reader.seek(peOffset);
    if (reader.read<quint32>() != 0x00004550 /* "PE\0\0" */)
        return std::nullopt;
    const qsizetype optional = qsizetype(peOffset) + 24;
    reader.seek(optional);
    if (reader.read<quint16>() != pe32PlusMagic || !reader.ok())
        return std::nullopt;
    return optional;
}

// Walks the three levels (type, name, language) of the resource section of an executable.
std::optional<QList<Resource>> parsePeResources(const QByteArray &image)
{
    const auto optional = optionalHeader(image);
    if (!optional)
        return std::nullopt;
    Reader reader(image, *optional - 4);
    const auto optionalSize = reader.read<quint16>();
    reader.seek(*optional - 18);
    const auto sectionCount = reader.read<quint16>();
    reader.seek(*optional + 112 + 2 * 8); // data directory 2: resources
    const auto rsrcAddress = reader.read<quint32>();

    // Maps addresses in memory to offsets in the file through the section holding the resources.
    std::optional<qsizetype> delta;
    for (int i = 0; i < sectionCount && !delta; ++i) {
        reader.seek(*optional + optionalSize + i * 40 + 8);
        const auto virtualSize = reader.read<quint32>();
        const auto address = reader.read<quint32>();
        const auto rawSize = reader.read<quint32>();
        const auto rawOffset = reader.read<quint32>();
        if (rsrcAddress >= address && rsrcAddress < address + std::max(virtualSize, rawSize))
            delta = qsizetype(rawOffset) - qsizetype(address);
    }
    if (!reader.ok() || !delta)
        return std::nullopt;
    const qsizetype root = rsrcAddress + *delta;

    struct Entry
    {
        QString name;
        quint32 target;
    };
    const auto directory = [&](qsizetype offset) {
        Reader dir(image, offset + 12);
        const int count = dir.read<quint16>() + dir.read<quint16>();
        QList<Entry> entries;
        for (int i = 0; i < count && dir.ok(); ++i) {
            const auto name = dir.read<quint32>();
            const auto target = dir.read<quint32>();
            QString text = u"#%1"_s.arg(name & 0xFFFF);
            if (name & 0x80000000u) {
                Reader string(image, root + (name & 0x7FFFFFFF));
                const auto length = string.read<quint16>();
                const QByteArray chars = string.bytes(length * 2);
                text = QString::fromUtf16(reinterpret_cast<const char16_t *>(chars.constData()),
                                          length);
            }
            entries.append({text, target});
        }
        return dir.ok() ? entries : QList<Entry> {};
    };
    const auto subdirectory = [&](quint32 target) { return root + (target & 0x7FFFFFFF); };

    QList<Resource> resources;
    for (const Entry &type : directory(root)) {
        for (const Entry &name : directory(subdirectory(type.target))) {
            for (const Entry &language : directory(subdirectory(name.target))) {
                Reader data(image, root + language.target);
                const auto address = data.read<quint32>();
                const auto size = data.read<quint32>();
                data.seek(address + *delta);
                Resource resource {type.name, name.name, quint16(language.name.mid(1).toUInt()),
                                   data.bytes(size)};
                if (!data.ok())
                    return std::nullopt;
                resources.append(resource);
            }
        }
    }
    return resources;
}
#endif

// One node of a version resource: key, value and children, each aligned to four bytes.
struct VersionBlock
{
    QString key;
    quint16 type = 0;
    QByteArray value;
    QList<VersionBlock> children;

    QString text() const
    {
        QString result = QString::fromUtf16(reinterpret_cast<const char16_t *>(value.constData()),
                                            value.size() / 2);
        while (result.endsWith(QChar(0)))
            result.chop(1);
        return result;
    }
};

std::optional<VersionBlock> parseVersionBlock(const QByteArray &data, qsizetype offset)
{
    Reader reader(data, offset);
    const auto length = reader.read<quint16>();
    const auto valueLength = reader.read<quint16>();
    VersionBlock block;
    block.type = reader.read<quint16>();
    block.key = reader.readString();
    reader.align();
    // A text value counts its length in characters, a binary one in bytes.
    block.value = reader.bytes(block.type == 1 ? valueLength * 2 : valueLength);
    reader.align();
    const qsizetype end = offset + length;
    if (!reader.ok() || length < 6 || end > data.size())
        return std::nullopt;
    while (reader.offset() < end) {
        auto child = parseVersionBlock(data, reader.offset());
        if (!child)
            return std::nullopt;
        const auto childLength = qFromLittleEndian<quint16>(data.constData() + reader.offset());
        reader.seek(reader.offset() + childLength);
        reader.align();
        block.children.append(*child);
    }
    return block;
}

const Resource *find(const QList<Resource> &resources, const QString &type, const QString &name)
{
    for (const Resource &resource : resources) {
        if (resource.type == type && resource.name == name)
            return &resource;
    }
    return nullptr;
}

QList<const Resource *> findAll(const QList<Resource> &resources, const QString &type)
{
    QList<const Resource *> found;
    for (const Resource &resource : resources) {
        if (resource.type == type)
            found.append(&resource);
    }
    return found;
}

template<typename T> T field(const QByteArray &data, qsizetype offset)
{
    return qFromLittleEndian<T>(data.constData() + offset);
}

} // namespace

class TestResources final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void iconIsOneImageOf32PixelsIn16Colours();
    void fixedVersionPart();
    void stringTableKeysValuesAndOrder();
    void translation();
    void perMonitorDpiAwareManifest();

#ifdef PROGRAM_FILE
    void windowsGuiProgram();
#endif

private:
#ifdef PROGRAM_FILE
    QByteArray m_image;
#endif
    QTemporaryDir m_dir;
    QList<Resource> m_resources;
    VersionBlock m_version;
};

void TestResources::initTestCase()
{
#ifdef PROGRAM_FILE
    QFile file(QStringLiteral(PROGRAM_FILE));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    m_image = file.readAll();
    const auto resources = parsePeResources(m_image);
#else
    QVERIFY(m_dir.isValid());
    const QString resFile = m_dir.filePath(u"keldmark.res"_s);
    const QString script = QStringLiteral(RESOURCE_SCRIPT);
    QProcess windres;
    // The host's C preprocessor stands in for the one of the cross toolchain.
    windres.start(u"x86_64-w64-mingw32-windres"_s,
                  {u"--preprocessor=cpp"_s, u"--preprocessor-arg=-E"_s, u"--preprocessor-arg=-xc"_s,
                   u"--preprocessor-arg=-DRC_INVOKED"_s,
                   u"--include-dir="_s + QStringLiteral(RESOURCE_DIR), u"-O"_s, u"res"_s, script,
                   u"-o"_s, resFile});
    QVERIFY2(windres.waitForFinished(30000), qPrintable(windres.errorString()));
    QVERIFY2(windres.exitCode() == 0, windres.readAllStandardError().constData());

    QFile file(resFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const auto resources = parseResFile(file.readAll());
#endif
    QVERIFY(resources);
    m_resources = *resources;

    for (const Resource &resource : std::as_const(m_resources))
        QCOMPARE(resource.language, englishUnitedStates);

    const Resource *version = find(m_resources, u"#%1"_s.arg(rtVersion), u"#1"_s);
    QVERIFY(version);
    const auto root = parseVersionBlock(version->data, 0);
    QVERIFY(root);
    m_version = *root;
    QCOMPARE(m_version.key, u"VS_VERSION_INFO"_s);
    QCOMPARE(findAll(m_resources, u"#%1"_s.arg(rtVersion)).size(), 1);
}

void TestResources::iconIsOneImageOf32PixelsIn16Colours()
{
    const Resource *group = find(m_resources, u"#%1"_s.arg(rtGroupIcon), u"MAINICON"_s);
    QVERIFY(group);
    QCOMPARE(findAll(m_resources, u"#%1"_s.arg(rtGroupIcon)).size(), 1);
    const QByteArray &dir = group->data;
    QCOMPARE(dir.size(), 6 + 14);
    QCOMPARE(field<quint16>(dir, 0), 0); // reserved
    QCOMPARE(field<quint16>(dir, 2), 1); // icon, not cursor
    QCOMPARE(field<quint16>(dir, 4), 1); // one image
    QCOMPARE(quint8(dir[6]), 32); // width
    QCOMPARE(quint8(dir[7]), 32); // height
    QCOMPARE(quint8(dir[8]), 16); // colours
    QCOMPARE(field<quint16>(dir, 10), 1); // planes
    QCOMPARE(field<quint16>(dir, 12), 4); // bits a pixel
    const auto imageSize = field<quint32>(dir, 14);
    const auto imageId = field<quint16>(dir, 18);

    const QList<const Resource *> images = findAll(m_resources, u"#%1"_s.arg(rtIcon));
    QCOMPARE(images.size(), 1);
    const Resource *image = find(m_resources, u"#%1"_s.arg(rtIcon), u"#%1"_s.arg(imageId));
    QVERIFY(image);
    const QByteArray &bitmap = image->data;
    QCOMPARE(quint32(bitmap.size()), imageSize);
    QCOMPARE(field<quint32>(bitmap, 0), 40); // header size
    QCOMPARE(field<qint32>(bitmap, 4), 32); // width
    QCOMPARE(field<qint32>(bitmap, 8), 2 * 32); // colour and mask rows
    QCOMPARE(field<quint16>(bitmap, 12), 1);
    QCOMPARE(field<quint16>(bitmap, 14), 4);
    QCOMPARE(field<quint32>(bitmap, 16), 0); // uncompressed
    // Header, 16 palette entries, 4-bit colours and a 1-bit mask of 32 rows.
    QCOMPARE(bitmap.size(), 40 + 16 * 4 + 32 * 16 + 32 * 4);
}

void TestResources::fixedVersionPart()
{
    const QByteArray &fixed = m_version.value;
    QCOMPARE(fixed.size(), 52);
    QCOMPARE(field<quint32>(fixed, 0), 0xFEEF04BDu);
    // File and product version: the build's, major.minor then patch.tweak.
    const quint32 majorMinor = (quint32(KRC_VERSION_MAJOR) << 16) | KRC_VERSION_MINOR;
    const quint32 patchTweak = (quint32(KRC_VERSION_PATCH) << 16) | KRC_VERSION_TWEAK;
    QCOMPARE(field<quint32>(fixed, 8), majorMinor);
    QCOMPARE(field<quint32>(fixed, 12), patchTweak);
    QCOMPARE(field<quint32>(fixed, 16), majorMinor);
    QCOMPARE(field<quint32>(fixed, 20), patchTweak);
    QCOMPARE(field<quint32>(fixed, 24), 0x3Fu); // flags mask
    QCOMPARE(field<quint32>(fixed, 28), 0u); // flags
    QCOMPARE(field<quint32>(fixed, 32), 0x4u); // 32-bit Windows
    QCOMPARE(field<quint32>(fixed, 36), 0x1u); // application
    QCOMPARE(field<quint32>(fixed, 40), 0u); // subtype
    QCOMPARE(field<quint32>(fixed, 44), 0u); // date
    QCOMPARE(field<quint32>(fixed, 48), 0u);
}

void TestResources::stringTableKeysValuesAndOrder()
{
    QCOMPARE(m_version.children.size(), 2);
    const VersionBlock &info = m_version.children.at(0);
    QCOMPARE(info.key, u"StringFileInfo"_s);
    QCOMPARE(info.children.size(), 1);
    const VersionBlock &table = info.children.at(0);
    QCOMPARE(table.key, u"100904E4"_s);

    QStringList keys;
    QHash<QString, QString> values;
    for (const VersionBlock &entry : table.children) {
        QCOMPARE(entry.type, 1);
        QVERIFY(entry.children.isEmpty());
        keys << entry.key;
        values.insert(entry.key, entry.text());
    }
    QCOMPARE(keys,
             (QStringList {u"CompanyName"_s, u"FileDescription"_s, u"FileVersion"_s,
                           u"InternalName"_s, u"LegalCopyright"_s, u"LegalTrademarks"_s,
                           u"OriginalFilename"_s, u"ProductName"_s, u"ProductVersion"_s,
                           u"Comments"_s}));
    QCOMPARE(values[u"FileDescription"_s], AppInfo::Title.toString());
    QCOMPARE(values[u"FileVersion"_s], QStringLiteral(KRC_VERSION));
    QCOMPARE(values[u"ProductName"_s], AppInfo::Title.toString());
    // The string table names only the release line, not the build.
    QCOMPARE(values[u"ProductVersion"_s],
             u"%1.%2.0.0"_s.arg(KRC_VERSION_MAJOR).arg(KRC_VERSION_MINOR));
    QCOMPARE(values[u"LegalTrademarks"_s], QString());
    QCOMPARE(values[u"Comments"_s], QString());
    for (const QString &key : {u"CompanyName"_s, u"InternalName"_s, u"LegalCopyright"_s}) {
        QVERIFY2(!values[key].isEmpty(), qPrintable(key));
        QVERIFY2(!values[key].contains(u'\n'), qPrintable(key));
    }
    QCOMPARE(values[u"OriginalFilename"_s], u"keldmark-rating.exe"_s);
}

void TestResources::translation()
{
    const VersionBlock &info = m_version.children.at(1);
    QCOMPARE(info.key, u"VarFileInfo"_s);
    QCOMPARE(info.children.size(), 1);
    const VersionBlock &translation = info.children.at(0);
    QCOMPARE(translation.key, u"Translation"_s);
    QCOMPARE(translation.type, 0);
    QCOMPARE(translation.value.size(), 4);
    QCOMPARE(field<quint16>(translation.value, 0), 0x1009);
    QCOMPARE(field<quint16>(translation.value, 2), 0x04E4);
}

void TestResources::perMonitorDpiAwareManifest()
{
    // Without it, Windows would stretch the window as a bitmap on a screen above 96 dots per inch.
    QCOMPARE(findAll(m_resources, u"#%1"_s.arg(rtManifest)).size(), 1);
    const Resource *manifest = find(m_resources, u"#%1"_s.arg(rtManifest), u"#1"_s);
    QVERIFY(manifest);
    const QString text = QString::fromUtf8(manifest->data);
    QVERIFY2(text.contains(QRegularExpression(u"<dpiAware [^>]*>\\s*true/pm\\s*</dpiAware>"_s)),
             qPrintable(text));
    QVERIFY2(text.contains(QRegularExpression(
                     u"<dpiAwareness [^>]*>\\s*PerMonitorV2\\b[^<]*</dpiAwareness>"_s)),
             qPrintable(text));
}

#ifdef PROGRAM_FILE
void TestResources::windowsGuiProgram()
{
    const auto optional = optionalHeader(m_image);
    QVERIFY(optional);
    QCOMPARE(field<quint16>(m_image, *optional + 68), windowsGuiSubsystem);
}
#endif

QTEST_GUILESS_MAIN(TestResources)

#include "tst_resources.moc"
