// One face over the two engines the page is tested in: Chromium through the DevTools protocol
// (playwright-core) and Firefox through WebDriver BiDi (puppeteer-core). Both are the browsers
// the system has installed; neither library downloads one of its own.
import { execFileSync } from 'node:child_process';
import { chromium } from 'playwright-core';
import puppeteer from 'puppeteer-core';

export const engines = ['chromium', 'firefox'];

// A browser is found on PATH, or where KRC_CHROMIUM / KRC_FIREFOX says.
function findBrowser(engine) {
    const setting = process.env[engine === 'chromium' ? 'KRC_CHROMIUM' : 'KRC_FIREFOX'];
    if (setting) return setting;
    for (const name of engine === 'chromium' ? ['chromium', 'chromium-browser']
        : ['firefox-esr', 'firefox']) {
        try {
            return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
        } catch {
            // not this name
        }
    }
    throw new Error(`no ${engine} on PATH; tools/setup.sh web installs it`);
}

// Without these, Chromium reaches out to its vendor's services at every start.
const chromiumFlags = [
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--disable-quic', '--no-first-run', '--disable-default-apps',
];

const firefoxPrefs = {
    'app.update.enabled': false,
    'browser.safebrowsing.malware.enabled': false,
    'browser.safebrowsing.phishing.enabled': false,
    'datareporting.policy.dataSubmissionEnabled': false,
    'network.captive-portal-service.enabled': false,
    'network.connectivity-service.enabled': false,
    'toolkit.telemetry.enabled': false,
    'browser.newtabpage.enabled': false,
    'extensions.update.enabled': false,
};

// Names of keys as both libraries take them.
const keyNames = { Esc: 'Escape', Down: 'ArrowDown', Up: 'ArrowUp', Left: 'ArrowLeft', Right: 'ArrowRight',
    Plus: '+', Ctrl: 'Control' };
function parseChord(chord) {
    return chord.split('+').map(part => keyNames[part] ?? part);
}

// A browser with one page in a fresh profile. options: { width, height, scale, touch }.
export async function openPage(engine, options = {}) {
    const { width = 800, height = 600, scale = 1, touch = false } = options;
    const executablePath = findBrowser(engine);
    if (engine === 'chromium') {
        const browser = await chromium.launch({ executablePath, args: chromiumFlags, headless: true });
        const context = await browser.newContext({
            viewport: { width, height }, deviceScaleFactor: scale, hasTouch: touch, isMobile: touch,
        });
        const page = await context.newPage();
        return new ChromiumPage(browser, context, page);
    }
    const browser = await puppeteer.launch({
        browser: 'firefox', executablePath, headless: true, protocol: 'webDriverBiDi',
        extraPrefsFirefox: firefoxPrefs, defaultViewport: null,
    });
    const page = (await browser.pages())[0] ?? await browser.newPage();
    await page.setViewport({ width, height, deviceScaleFactor: scale, hasTouch: touch, isMobile: touch });
    return new FirefoxPage(browser, page, scale, touch);
}

class CommonPage {
    // What both drivers spell alike.
    async goto(url) { await this.page.goto(url, { waitUntil: 'load' }); }
    url() { return this.page.url(); }
    async type(text) { await this.page.keyboard.type(text); }
    async mouseDown(x, y) { await this.page.mouse.move(x, y); await this.page.mouse.down(); }
    async mouseUp() { await this.page.mouse.up(); }
    async click(x, y) { await this.page.mouse.click(x, y); }
    async tap(x, y) { await this.page.touchscreen.tap(x, y); }
    // The page's own button outside the calculator's window, at its middle, if one shows.
    async startAgainButton() {
        return this.page.evaluate(() => {
            for (const e of document.querySelectorAll('button, a, [role=button]')) {
                const r = e.getBoundingClientRect();
                if (r.width > 0 && r.height > 0 && getComputedStyle(e).visibility !== 'hidden')
                    return { x: r.x + r.width / 2, y: r.y + r.height / 2, text: e.textContent.trim() };
            }
            return null;
        });
    }
    async evaluate(fn, arg) { return this.page.evaluate(fn, arg); }
    async waitFor(fn, arg, timeout = 15000) {
        const end = Date.now() + timeout;
        for (;;) {
            const value = await this.page.evaluate(fn, arg);
            if (value) return value;
            if (Date.now() > end) throw new Error(`timed out waiting for ${fn.toString().slice(0, 120)}`);
            await new Promise(resolve => setTimeout(resolve, 50));
        }
    }
    // Two animation frames: whatever the last input made the page draw is on screen.
    async settle() {
        await this.page.evaluate(() => new Promise(resolve =>
            requestAnimationFrame(() => requestAnimationFrame(() => resolve()))));
    }
}

class ChromiumPage extends CommonPage {
    constructor(browser, context, page) {
        super();
        this.engine = 'chromium';
        this.browser = browser;
        this.context = context;
        this.page = page;
    }
    async reload() { await this.page.reload({ waitUntil: 'commit' }); }
    async press(chord) {
        const keys = parseChord(chord);
        await this.page.keyboard.press(keys.join('+'));
    }
    // The viewport's new size, as a browser window resized or a phone turned gives it.
    async setViewport(width, height) { await this.page.setViewportSize({ width, height }); }
    async screenshot(clip) { return this.page.screenshot({ clip, scale: 'device' }); }
    async setOffline(offline) { await this.context.setOffline(offline); }
    async cdp() {
        this.session ??= await this.context.newCDPSession(this.page);
        return this.session;
    }
    // The browser's whole accessibility tree, as a screen reader gets it: role, name, value and
    // depth of each node that is not ignored.
    async accessibilityTree() {
        const session = await this.cdp();
        const { nodes } = await session.send('Accessibility.getFullAXTree');
        const byId = new Map(nodes.map(node => [node.nodeId, node]));
        const out = [];
        const walk = (node, depth) => {
            const shown = !node.ignored;
            if (shown) {
                out.push({
                    depth, role: node.role?.value ?? '', name: node.name?.value ?? '',
                    value: node.value?.value ?? '',
                    disabled: node.properties?.some(p => p.name === 'disabled' && p.value.value) ?? false,
                    focused: node.properties?.some(p => p.name === 'focused' && p.value.value) ?? false,
                });
            }
            for (const child of node.childIds ?? []) {
                const next = byId.get(child);
                if (next) walk(next, shown ? depth + 1 : depth);
            }
        };
        const root = nodes.find(node => !node.parentId) ?? nodes[0];
        walk(root, 0);
        return out;
    }
    // Whether the tree holds a node of this role and name.
    async hasAccessible(role, name) {
        return (await this.accessibilityTree()).some(node => (role === null || node.role === role)
            && node.name === name);
    }
    async accessibleTextStartingWith(prefix) {
        return (await this.accessibilityTree()).find(n => n.name.startsWith(prefix))?.name;
    }
    // Whether a screen reader is given this text, whatever the node's role: its name or value.
    async showsText(text) {
        return (await this.accessibilityTree()).some(n => n.name === text || n.value === text);
    }
    async accessibleValue(role, name) {
        const node = (await this.accessibilityTree()).find(n => n.role === role && n.name === name);
        return node?.value;
    }
    async close() { await this.browser.close(); }
}

class FirefoxPage extends CommonPage {
    constructor(browser, page, scale, touch) {
        super();
        this.engine = 'firefox';
        this.browser = browser;
        this.page = page;
        this.scale = scale;
        this.touch = touch;
    }
    async reload() { await this.page.reload({ waitUntil: 'load' }); }
    async press(chord) {
        const keys = parseChord(chord).map(key => (key === 'Space' ? ' ' : key));
        for (const key of keys.slice(0, -1)) await this.page.keyboard.down(key);
        await this.page.keyboard.press(keys.at(-1));
        for (const key of keys.slice(0, -1).reverse()) await this.page.keyboard.up(key);
    }
    async setViewport(width, height) {
        await this.page.setViewport({ width, height, deviceScaleFactor: this.scale, hasTouch: this.touch,
            isMobile: this.touch });
    }
    async screenshot(clip) {
        return Buffer.from(await this.page.screenshot({ clip, encoding: 'binary' }));
    }
    async setOffline(offline) { await this.page.setOfflineMode(offline); }
    // Firefox's own accessibility tree, searched by role and name through WebDriver BiDi: from
    // the document and from each shadow root, which the search does not enter by itself.
    async hasAccessible(role, name) {
        const list = await this.page.evaluateHandle(() => {
            const roots = [document];
            const visit = node => {
                for (const e of node.querySelectorAll('*')) {
                    if (e.shadowRoot) {
                        roots.push(e.shadowRoot);
                        visit(e.shadowRoot);
                    }
                }
            };
            visit(document);
            return roots;
        });
        const handles = [...(await list.getProperties()).values()];
        try {
            const nodes = await this.page.mainFrame().browsingContext.locateNodes(
                { type: 'accessibility', value: role === null ? { name } : { role, name } },
                handles.map(handle => handle.remoteValue()));
            return nodes.length > 0;
        } finally {
            await list.dispose();
        }
    }
    // The text of a shown element of the page's (its shadow roots' included), which Firefox's
    // tree gives a screen reader as that element's name or value. A page not on show keeps its
    // elements laid out, hidden only from the tree.
    async showsText(text) {
        return this.page.evaluate(wanted => {
            const visit = node => {
                for (const e of node.querySelectorAll('*')) {
                    const own = [...e.childNodes].filter(n => n.nodeType === 3).map(n => n.data).join('').trim();
                    if ((own === wanted || e.value === wanted) && e.getClientRects().length > 0
                        && getComputedStyle(e).visibility !== 'hidden' && !e.closest('[aria-hidden="true"]')) return true;
                    if (e.shadowRoot && visit(e.shadowRoot)) return true;
                }
                return false;
            };
            return visit(document);
        }, text);
    }
    // WebDriver BiDi finds accessible nodes by whole names only: the text is looked up in the
    // page's elements, which Firefox's tree is built from.
    async accessibleTextStartingWith(prefix) {
        const text = await this.page.evaluate(start => {
            const visit = node => {
                for (const e of node.querySelectorAll('*')) {
                    const own = [...e.childNodes].filter(n => n.nodeType === 3).map(n => n.data).join('').trim();
                    if (own.startsWith(start)) return own;
                    const inner = e.shadowRoot && visit(e.shadowRoot);
                    if (inner) return inner;
                }
                return null;
            };
            return visit(document);
        }, prefix);
        return text ?? undefined;
    }
    // WebDriver BiDi gives no node's value, and the library's own search by role and name stops
    // at the shadow roots: the value of the shown element of that label (each label names one
    // control), which Firefox's tree takes it from.
    async accessibleValue(role, name) {
        return this.page.evaluate(label => {
            const visit = node => {
                for (const e of node.querySelectorAll('*')) {
                    if (e.getAttribute('aria-label') === label && e.getAttribute('aria-hidden') !== 'true')
                        return e.value ?? e.getAttribute('aria-valuenow') ?? e.textContent;
                    const inner = e.shadowRoot && visit(e.shadowRoot);
                    if (inner !== undefined && inner !== null) return inner;
                }
                return undefined;
            };
            return visit(document);
        }, name);
    }
    async close() { await this.browser.close(); }
}
