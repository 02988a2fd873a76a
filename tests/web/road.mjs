// The calculator's page in a real browser, driven as a user drives it.
//   node road.mjs ENGINE SITE-FOLDER OUTPUT-FOLDER GROUP
// ENGINE is chromium or firefox; GROUP one of the groups below. The desktop's screenshots, which
// the screenshots group compares with, are read from KRC_DESKTOP_SHOTS (tools/screenshots.sh
// makes them in build/screenshots/scale1).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import nodeTest from 'node:test';
import { PNG } from 'pngjs';

import { openPage } from './browsers.mjs';
import { Calculator, fieldNames, headings, layout, pageControls, qualityItems, windowSize,
    workedExamples } from './calculator.mjs';
import { serve } from './serve.mjs';

const [engine, site, outDir, group] = process.argv.slice(2);
if (!engine || !site || !outDir || !group) {
    console.error('usage: node road.mjs ENGINE SITE-FOLDER OUTPUT-FOLDER GROUP');
    process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
const examples = workedExamples();
const test = (name, body) => nodeTest(name, body);
// A test that waits longer than this on the page has found it stuck.
const stuckAfter = 120000;
const desktop = { width: 800, height: 600, scale: 1 };
const phone = { width: 390, height: 844, scale: 3, touch: true };

// A browser of its own and a host of its own for each test, so that no state crosses over.
// The browser's connection does not hold the event loop open by itself; the timer that ends a
// stuck test does.
async function withCalculator(options, body) {
    const host = await serve(site);
    const page = await openPage(engine, options);
    const calculator = new Calculator(page);
    let timer;
    try {
        await Promise.race([
            (async () => {
                await calculator.open(host.url);
                await body(calculator, host, page);
            })(),
            new Promise((resolve, reject) => {
                timer = setTimeout(() => reject(new Error(`stuck: no progress for ${stuckAfter / 1000} s`)), stuckAfter);
            }),
        ]);
    } finally {
        clearTimeout(timer);
        await page.close();
        await host.close();
    }
}

// One rating by keys alone: Enter for Next, Tab to the list, Down to choose, digits to type,
// Tab between the fields, Space for the check box.
async function rateByKeys(c, row, onPage = async () => {}) {
    await onPage(0);
    await c.press('Enter');
    await c.waitForPage(1);
    for (let i = 0; i < 3; ++i) await c.press('Tab');
    for (let down = 0; down <= row.quality; ++down) await c.press('Down');
    await onPage(1);
    await c.press('Enter');
    await c.waitForPage(2);
    await c.type(String(row.command));
    await onPage(2);
    await c.press('Enter');
    await c.waitForPage(3);
    await c.type(String(row.successes));
    await c.press('Tab');
    await c.type(String(row.failures));
    await c.press('Tab');
    await c.type(String(row.breaches));
    await onPage(3);
    await c.press('Enter');
    await c.waitForPage(4);
    if (row.jumpships) await c.press('Space');
    await c.press('Tab');
    await c.type(String(row.dropship));
    await onPage(4);
    await c.press('Enter');
    await c.waitForPage(5);
    await c.type(String(row.technology));
    await onPage(5);
    await c.press('Enter');
    await c.waitForPage(6);
    await c.type(String(row.support));
    await onPage(6);
    await c.press('Enter');
    await c.waitForPage(7);
    await onPage(7);
}

// One rating by the mouse (or by touch): clicks on the buttons, the list and its item, the box;
// the digits typed into a field whose text a double click has selected, or, on a touch screen,
// after the "0" of a field that a tap in the middle has focused, which reads the same.
async function rateByPointer(c, row, how = 'click') {
    const fill = async (control, value) => {
        if (value === 0) return;
        if (how === 'click') await c.selectFieldText(control);
        else await c.tap(control);
        await c.type(String(value));
    };
    await c[how]('Button2');
    await c.waitForPage(1);
    await c[how]('QualityCombo');
    await c.pickFromPopup(row.quality, how);
    await c[how]('Button2');
    await c.waitForPage(2);
    await fill('CommandSpinEdit', row.command);
    await c[how]('Button2');
    await c.waitForPage(3);
    await fill('SuccessSpinEdit', row.successes);
    await fill('FailedSpinEdit', row.failures);
    await fill('BreachSpinEdit', row.breaches);
    await c[how]('Button2');
    await c.waitForPage(4);
    if (row.jumpships) await c.clickBox('JumpShipCheckBox', how);
    await fill('DropShipSpinEdit', row.dropship);
    await c[how]('Button2');
    await c.waitForPage(5);
    await fill('TechSpinEdit', row.technology);
    await c[how]('Button2');
    await c.waitForPage(6);
    await fill('SupportSpinEdit', row.support);
    await c[how]('Button2');
    await c.waitForPage(7);
}

// From the Command page, its value typed, to the result page, by keys.
async function restOfRoad(c, row) {
    await c.press('Enter');
    await c.waitForPage(3);
    await c.type(String(row.successes));
    await c.press('Tab');
    await c.type(String(row.failures));
    await fromCombatRecordPage(c, row);
}

// From the Combat Record page, its values given, to the result page, by keys.
async function fromCombatRecordPage(c, row) {
    await c.press('Enter');
    await c.waitForPage(4);
    await c.press('Space');
    await c.press('Tab');
    await c.type(String(row.dropship));
    await c.press('Enter');
    await c.type(String(row.technology));
    await c.press('Enter');
    await c.type(String(row.support));
    await c.press('Enter');
    await c.waitForPage(7);
}

async function assertResult(c, row) {
    await c.waitForPage(7);
    assert.ok(await c.showsText(row.numberText),
        `the result page shows "${row.numberText}", not "${await c.textStartingWith('Numeric Representation')}"`);
    assert.ok(await c.showsText(row.letterText), `the result page shows "${row.letterText}"`);
    assert.ok(await c.has('button', 'Finished'), 'Next is captioned Finished');
}

// The window's canvas as the page lays it out, the pixels it is drawn with, and the viewport.
async function drawnWindow(page) {
    return page.evaluate(() => {
        let best = null;
        const visit = node => {
            for (const e of node.querySelectorAll('*')) {
                if (e.tagName === 'CANVAS' && (!best || e.width > best.width)) best = e;
                if (e.shadowRoot) visit(e.shadowRoot);
            }
        };
        visit(document);
        const r = best.getBoundingClientRect();
        const view = document.documentElement;
        return { x: r.x, y: r.y, width: r.width, height: r.height, pixels: best.width,
            viewWidth: view.clientWidth, viewHeight: view.clientHeight, zoom: visualViewport.scale,
            scrollWidth: view.scrollWidth };
    });
}

// The drawn window once it holds still and is as wanted, or as it stands when that time is up.
async function waitForDrawn(page, wanted, timeout = 10000) {
    const end = Date.now() + timeout;
    let last = null;
    for (;;) {
        const now = await drawnWindow(page);
        if (last && JSON.stringify(now) === JSON.stringify(last) && wanted(now)) return now;
        if (Date.now() > end) return now;
        last = now;
        await new Promise(resolve => setTimeout(resolve, 100));
    }
}

const inView = box => box.x >= -0.5 && box.y >= -0.5 && box.x + box.width <= box.viewWidth + 0.5
    && box.y + box.height <= box.viewHeight + 0.5;

// Whole in the viewport and centred in it, in its own shape, no smaller than it need be, drawn
// at the screen's own pixels, and nothing to scroll sideways.
function assertFits(box, deviceScale, when) {
    const seen = `${when}: the window at ${box.x}, ${box.y}, ${box.width} x ${box.height} on ${box.pixels} pixels, in ${box.viewWidth} x ${box.viewHeight} (zoom ${box.zoom}, page ${box.scrollWidth} wide)`;
    assert.ok(inView(box), `cut off: ${seen}`);
    assert.ok(Math.abs(box.x - (box.viewWidth - box.x - box.width)) <= 2
        && Math.abs(box.y - (box.viewHeight - box.y - box.height)) <= 2, `not centred: ${seen}`);
    assert.ok(Math.abs(box.width / box.height - windowSize.width / windowSize.height) < 0.01, `out of shape: ${seen}`);
    const room = Math.min(1, box.viewWidth / windowSize.width, box.viewHeight / windowSize.height);
    assert.ok(box.width >= 0.9 * room * windowSize.width, `smaller than it need be: ${seen}`);
    assert.ok(box.pixels >= Math.floor(box.width * deviceScale * box.zoom), `not sharp: ${seen}`);
    assert.ok(box.scrollWidth <= box.viewWidth, `the page scrolls sideways: ${seen}`);
}

// The Cancel button as the screen shows it, at the device's pixels: the same on every page.
async function cancelButtonShot(c, page) {
    const [left, top, width, height] = layout.Button3;
    const corner = c.at(left, top);
    return PNG.sync.read(await page.screenshot({ x: Math.round(corner.x), y: Math.round(corner.y),
        width: Math.round(width * c.scale), height: Math.round(height * c.scale) }));
}

const groups = {
    keys() {
        for (const row of examples) {
            test(`${engine}: ${row.name}, by keys`, () => withCalculator(desktop, async c => {
                await rateByKeys(c, row);
                await assertResult(c, row);
            }));
        }
    },

    mouse() {
        for (const row of examples) {
            test(`${engine}: ${row.name}, by the mouse`, () => withCalculator(desktop, async c => {
                await rateByPointer(c, row, 'click');
                await assertResult(c, row);
            }));
        }
        // The field's value shows in the rating: the command value is the field's number.
        const commandFromResult = async (c, row) => {
            const total = Number((await c.textStartingWith('Numeric Representation: '))
                ?.slice('Numeric Representation: '.length));
            return total - (row.total - row.command_value);
        };
        const toCommandPage = async c => {
            await c.click('Button2');
            await c.click('QualityCombo');
            await c.pickFromPopup(examples[0].quality);
            await c.click('Button2');
            await c.waitForPage(2);
        };
        test(`${engine}: the step button steps once a click, up on its upper half, down on its lower`,
            () => withCalculator(desktop, async (c, host, page) => {
                await toCommandPage(c);
                const up = c.stepPoint('CommandSpinEdit', true);
                const down = c.stepPoint('CommandSpinEdit', false);
                for (let i = 0; i < 3; ++i) await page.click(up.x, up.y);
                await page.click(down.x, down.y);
                await restOfRoad(c, examples[0]);
                assert.equal(await commandFromResult(c, examples[0]), 2, 'three up and one down from 0');
            }));
        test(`${engine}: the step button repeats while held`,
            () => withCalculator(desktop, async (c, host, page) => {
                await toCommandPage(c);
                const up = c.stepPoint('CommandSpinEdit', true);
                // Held for 1.2 s: one step at once, the repeat after 400 ms, then one every
                // 100 ms, so about 10; a busy machine may deliver fewer repeats, never more.
                await page.mouseDown(up.x, up.y);
                await new Promise(resolve => setTimeout(resolve, 1200));
                await page.mouseUp();
                await page.settle();
                await restOfRoad(c, examples[0]);
                const command = await commandFromResult(c, examples[0]);
                assert.ok(command >= 3 && command <= 11, `held for 1.2 s, the field went from 0 to ${command}`);
            }));
    },

    phone() {
        test(`${engine}: on a phone the window fits the viewport, sharp, and takes taps`,
            () => withCalculator(phone, async (c, host, page) => {
                // What shows on the screen is the visual viewport, which a phone's browser may
                // zoom out to the width of the page's layout.
                const box = c.window;
                const view = await page.evaluate(() => ({
                    left: visualViewport.offsetLeft, top: visualViewport.offsetTop,
                    width: visualViewport.width, height: visualViewport.height, zoom: visualViewport.scale,
                    layoutWidth: innerWidth, scrollWidth: document.documentElement.scrollWidth,
                }));
                const seen = `the window at ${box.x}, ${box.y}, ${box.width} x ${box.height}; the viewport ${JSON.stringify(view)}`;
                assert.ok(box.x >= view.left - 0.5 && box.x + box.width <= view.left + view.width + 0.5, `cut off at a side: ${seen}`);
                assert.ok(box.y >= view.top - 0.5 && box.y + box.height <= view.top + view.height + 0.5, `cut off in height: ${seen}`);
                assert.ok(Math.abs(box.width / box.height - windowSize.width / windowSize.height) < 0.01,
                    `the window keeps its shape: ${seen}`);
                assert.ok(view.scrollWidth <= view.layoutWidth, `the page scrolls sideways: ${seen}`);
                const drawn = await drawnWindow(page);
                const backing = { pixels: drawn.pixels, css: drawn.width };
                const screenPixels = backing.css * phone.scale * view.zoom;
                assert.ok(backing.pixels >= Math.floor(screenPixels),
                    `the window is drawn ${backing.pixels} pixels wide for ${screenPixels} pixels of the screen`);
                await page.screenshot().then(png => fs.writeFileSync(path.join(outDir, 'phone-welcome.png'), png));
                const row = examples[0];
                await rateByPointer(c, row, 'tap');
                await assertResult(c, row);
                await page.screenshot().then(png => fs.writeFileSync(path.join(outDir, 'phone-result.png'), png));
            }));
        test(`${engine}: a numeric field asks a phone for its digit keyboard`,
            () => withCalculator(phone, async (c, host, page) => {
                await c.tap('Button2');
                await c.tap('QualityCombo');
                await c.pickFromPopup(0, 'tap');
                await c.tap('Button2');
                await c.waitForPage(2);
                await c.tap('CommandSpinEdit');
                const mode = await page.evaluate(() => {
                    let e = document.activeElement;
                    while (e?.shadowRoot?.activeElement) e = e.shadowRoot.activeElement;
                    return e ? `${e.tagName} ${e.getAttribute('inputmode')}` : 'nothing';
                });
                assert.match(mode, / numeric$/, `the focused element is ${mode}`);
            }));
    },

    resize() {
        const cases = [
            { name: 'a desktop browser window made smaller than the window, then large again',
                start: { width: 800, height: 600, scale: 2 }, small: { width: 400, height: 340 },
                how: 'click', wholeAtStart: true },
            { name: 'a phone turned from landscape to portrait and back',
                start: { width: 844, height: 390, scale: 3, touch: true }, small: { width: 390, height: 844 },
                how: 'tap', wholeAtStart: false },
        ];
        for (const { name, start, small, how, wholeAtStart } of cases) {
            test(`${engine}: ${name}: the window fits each viewport and keeps its page and values`,
                () => withCalculator(start, async (c, host, page) => {
                    const row = examples[0];
                    const before = await drawnWindow(page);
                    assertFits(before, start.scale, 'at start');
                    if (wholeAtStart) assert.equal(before.width, windowSize.width, 'at start the window is at scale 1');
                    await c.press('Enter');
                    await c.waitForPage(1);
                    for (let i = 0; i < 3; ++i) await c.press('Tab');
                    for (let down = 0; down <= row.quality; ++down) await c.press('Down');
                    await c.press('Enter');
                    await c.waitForPage(2);
                    await c.type(String(row.command));
                    await c.press('Enter');
                    await c.waitForPage(3);
                    await c.type(String(row.successes));

                    await page.setViewport(small.width, small.height);
                    const shrunk = await waitForDrawn(page, box => box.viewWidth === small.width && inView(box));
                    assertFits(shrunk, start.scale, `at ${small.width} x ${small.height}`);
                    // Clicks and taps go to the controls where they are drawn now.
                    await c.waitForWindow();
                    const cancelShrunk = await cancelButtonShot(c, page);
                    await c[how]('Button1');
                    await c.waitForPage(2);
                    await c.waitForValue('CommandSpinEdit', row.command);
                    await c[how]('Button2');
                    await c.waitForPage(3);
                    await c.waitForValue('SuccessSpinEdit', row.successes);
                    if (how === 'click') await c.selectFieldText('FailedSpinEdit');
                    else await c.tap('FailedSpinEdit');
                    await c.type(String(row.failures));
                    await c.waitForValue('FailedSpinEdit', row.failures);

                    await page.setViewport(start.width, start.height);
                    const grown = await waitForDrawn(page, box => box.viewWidth === start.width
                        && Math.abs(box.width - before.width) < 1);
                    assertFits(grown, start.scale, `back at ${start.width} x ${start.height}`);
                    assert.deepEqual([grown.x, grown.y, grown.width, grown.height, grown.pixels],
                        [before.x, before.y, before.width, before.height, before.pixels], 'as at start');
                    await c.waitForWindow();
                    await c.press('Tab');
                    await c.type(String(row.breaches));
                    await c.press('Enter');
                    await c.waitForPage(4);
                    if (row.jumpships) await c.press('Space');
                    await c.press('Tab');
                    await c.type(String(row.dropship));
                    await c.press('Enter');
                    await c.waitForPage(5);
                    await c.type(String(row.technology));
                    await c.press('Enter');
                    await c.waitForPage(6);
                    await c.type(String(row.support));
                    await c[how]('Button2');
                    await assertResult(c, row);

                    // Drawn as a window that starts at the smaller size is, not stretched.
                    const fresh = await openPage(engine, { ...start, ...small });
                    try {
                        const other = new Calculator(fresh);
                        await other.open(host.url);
                        const drawn = compare(cancelShrunk, await cancelButtonShot(other, fresh));
                        assert.ok(!drawn.size && drawn.over === 0,
                            `the Cancel button, shrunk, against one started at that size: ${drawn.size ?? `${drawn.over} of ${drawn.total} pixels differ, by up to ${drawn.largest}`}`);
                    } finally {
                        await fresh.close();
                    }
                }));
        }

        // Drawn scaled down far below the viewport's top, the window takes each click where it
        // is drawn: a click placed from the wrong origin misses by tens of pixels there.
        const narrow = { width: 390, height: 844 };
        const mouseCases = [
            { name: 'a narrow, tall desktop viewport from the start', start: { ...narrow, scale: 1 } },
            { name: 'a desktop browser window made narrow and tall after the start',
                start: { width: 800, height: 600, scale: 2 }, small: narrow },
        ];
        for (const { name, start, small } of mouseCases) {
            test(`${engine}: ${name}: each click lands on the control it aims at`,
                () => withCalculator(start, async (c, host, page) => {
                    if (small) {
                        await page.setViewport(small.width, small.height);
                        await waitForDrawn(page, box => box.viewWidth === small.width && inView(box));
                    }
                    const box = await drawnWindow(page);
                    assertFits(box, start.scale, `at ${narrow.width} x ${narrow.height}`);
                    assert.ok(box.width < windowSize.width, `drawn ${box.width} wide: not scaled down`);
                    await c.waitForWindow();
                    // The item chosen shows in the rating at the end, by its points.
                    const row = examples[0];
                    await c.click('Button2');
                    await c.waitForPage(1);
                    await c.click('QualityCombo');
                    await c.pickFromPopup(row.quality);
                    await c.click('Button2');
                    await c.waitForPage(2);
                    await c.click('CommandSpinEdit');
                    await c.type(String(row.command - 1));
                    await c.waitForValue('CommandSpinEdit', row.command - 1);
                    const up = c.stepPoint('CommandSpinEdit', true);
                    await page.click(up.x, up.y);
                    await page.settle();
                    await c.waitForValue('CommandSpinEdit', row.command);
                    await c.click('Button2');
                    await c.waitForPage(3);
                    // The focus starts in the first field: the digits show in the one clicked.
                    await c.click('FailedSpinEdit');
                    await c.type(String(row.failures));
                    await c.waitForValue('FailedSpinEdit', row.failures);
                    await c.waitForValue('SuccessSpinEdit', 0);
                    await c.click('SuccessSpinEdit');
                    await c.type(String(row.successes));
                    await c.waitForValue('SuccessSpinEdit', row.successes);
                    await c.click('Button1');
                    await c.waitForPage(2);
                    await c.waitForValue('CommandSpinEdit', row.command);
                    await c.click('Button1');
                    await c.waitForPage(1);
                    await c.click('Button2');
                    await c.waitForPage(2);
                    await c.click('Button2');
                    await c.waitForPage(3);
                    // The keys go on from a field, as after typing.
                    await c.click('BreachSpinEdit');
                    await c.waitForValue('FailedSpinEdit', row.failures);
                    await fromCombatRecordPage(c, row);
                    await assertResult(c, row);
                }));
        }
    },

    list() {
        test(`${engine}: the list opens with Alt+Down, closes with Escape, and Up and Down move in it`,
            () => withCalculator(desktop, async c => {
                await c.press('Enter');
                await c.waitForPage(1);
                for (let i = 0; i < 3; ++i) await c.press('Tab');
                await c.press('Alt+Down');
                await c.waitForPopup(true);
                await c.press('Escape');
                await c.waitForPopup(false);
                assert.ok(await c.showsText(headings[1]), 'Escape in the open list leaves the page as it is');
                assert.ok(await c.has('button', 'Next'));
                await c.press('Alt+Down');
                await c.waitForPopup(true);
                // The open list marks its first item: Down to Regular, Veteran, then Up back to
                // Regular.
                await c.press('Down');
                await c.press('Down');
                await c.press('Up');
                await c.press('Enter');
                await c.waitForPopup(false);
                assert.ok(await c.showsText(headings[1]), 'Enter in the open list only chooses');
                // The choice shows in the rating: the rest of the road of a regular unit.
                const row = examples[0];
                assert.equal(row.quality, 1);
                await c.press('Enter');
                await c.waitForPage(2);
                await c.type(String(row.command));
                await restOfRoad(c, row);
                await assertResult(c, row);
            }));
    },

    back() {
        test(`${engine}: Back from the result, then the rating again, from what the fields kept`,
            () => withCalculator(desktop, async c => {
                const row = examples[0], other = examples[2];
                await rateByKeys(c, row);
                await assertResult(c, row);
                await c.press('Alt+b');
                await c.waitForPage(6);
                await c.press('Alt+n');
                await assertResult(c, row);
                await c.click('Button1');
                await c.waitForPage(6);
                await c.selectFieldText('SupportSpinEdit');
                await c.type(String(other.support));
                await c.click('Button2');
                await c.waitForPage(7);
                const expected = row.total - row.support_value + other.support_value;
                assert.ok(await c.showsText(`Numeric Representation: ${expected}`),
                    `support ${other.support} in place of ${row.support} gives ${expected}`);
            }));
    },

    close() {
        const ways = [
            ['Finished', async c => { await rateByKeys(c, examples[1]); await c.click('Button2'); }],
            ['Cancel', async c => { await c.click('Button3'); }],
            ['Escape', async c => { await c.press('Enter'); await c.waitForPage(1); await c.press('Escape'); }],
        ];
        for (const [way, close] of ways) {
            test(`${engine}: ${way} ends the calculator; starting again shows it as new`,
                () => withCalculator(desktop, async (c, host, page) => {
                    await close(c);
                    await c.waitForClosed();
                    const restart = await page.startAgainButton();
                    assert.ok(restart, 'the closed page offers to start again');
                    await page.click(restart.x, restart.y);
                    await c.waitForWindow();
                    await c.waitForPage(0);
                    // Firefox's tree follows the page's elements a moment after they change.
                    await c.waitForAccessible('button', 'Next');
                    await c.press('Enter');
                    await c.waitForPage(1);
                    await c.press('Enter');
                    assert.ok(await c.showsText(headings[1]), 'Next waits for a choice again');
                    for (let i = 0; i < 3; ++i) await c.press('Tab');
                    await c.press('Down');
                    await c.press('Enter');
                    await c.waitForPage(2);
                    // Next waits for a command value above 0: the field is back at 0.
                    await c.press('Enter');
                    assert.ok(await c.showsText(headings[2]), 'the command field kept a value');
                }));
        }
    },

    offline() {
        test(`${engine}: after the first visit the page starts with no host`,
            () => withCalculator(desktop, async (c, host, page) => {
                // Installed, the service worker holds every file of the page; the reload puts
                // the page under it.
                await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
                await page.reload();
                await c.waitForWindow();
                await page.waitFor(() => Boolean(navigator.serviceWorker.controller));
                await host.close();
                await page.reload();
                await c.waitForWindow();
                await c.waitForAccessible('button', 'Next');
                await c.press('Enter');
                await c.waitForPage(1);
            }));
    },

    shortcuts() {
        // The browser's own keys: the page must leave each to the browser.
        const browserKeys = ['F5', 'Control+r', 'Control+l', 'Control+t', 'Control+w', 'Control+Plus',
            'Control+=', 'Control+-', 'F11'];
        test(`${engine}: the browser's shortcuts stay the browser's`, () => withCalculator(desktop, async (c, host, page) => {
            await page.evaluate(() => {
                window.keysSeen = [];
                window.addEventListener('keydown', event => window.keysSeen.push(event), true);
            });
            for (const chord of browserKeys) await c.press(chord);
            const seen = await page.evaluate(() => window.keysSeen.filter(e => !['Control', 'Shift'].includes(e.key))
                .map(e => `${e.ctrlKey ? 'Control+' : ''}${e.key}:${e.defaultPrevented}`));
            assert.equal(seen.length, browserKeys.length, `keys seen: ${seen.join(' ')}`);
            const cancelled = seen.filter(entry => entry.endsWith(':true'));
            assert.deepEqual(cancelled, [], 'the page cancelled these');
            // None of them reached the calculator, whose own keys still work.
            assert.ok(await c.showsText(headings[0]), 'still the welcome page');
            await c.press('Alt+n');
            await c.waitForPage(1);
        }));
    },

    accessibility() {
        test(`${engine}: a screen reader finds each page's heading, each control by its label, and the results, and no other page`,
            () => withCalculator(desktop, async (c, host, page) => {
                const row = examples[0];
                const missing = [], otherPages = [];
                await rateByKeys(c, row, async index => {
                    if (!(await c.has('heading', headings[index]))) missing.push(`heading "${headings[index]}"`);
                    // Only the page on show is read: no other page's heading is there with it.
                    for (const [other, heading] of headings.entries()) {
                        if (other !== index && await c.has('heading', heading))
                            otherPages.push(`heading "${heading}" on page ${index + 1}`);
                    }
                    for (const control of pageControls[index]) {
                        const role = control === 'QualityCombo' ? 'combobox'
                            : control === 'JumpShipCheckBox' ? 'checkbox' : 'spinbutton';
                        if (!(await c.has(role, fieldNames[control]))) missing.push(`${role} "${fieldNames[control]}"`);
                    }
                    for (const button of [index === 7 ? 'Finished' : 'Next', 'Cancel', 'Back']) {
                        if (!(await c.has('button', button))) missing.push(`button "${button}" on page ${index + 1}`);
                    }
                    if (page.accessibilityTree && (index === 2 || index === 7)) {
                        const tree = (await page.accessibilityTree())
                            .map(n => `${'  '.repeat(n.depth)}${n.role} "${n.name}"${n.value !== '' ? ` = ${n.value}` : ''}`
                                + `${n.focused ? ' (focused)' : ''}${n.disabled ? ' (disabled)' : ''}`);
                        fs.writeFileSync(path.join(outDir, `accessibility-page${index + 1}.txt`), `${tree.join('\n')}\n`);
                    }
                });
                for (const text of [row.numberText, row.letterText]) {
                    if (!(await c.hasText(text))) missing.push(`result text "${text}"`);
                }
                assert.deepEqual(missing, [], 'missing from the accessibility tree');
                assert.deepEqual(otherPages, [], 'another page in the accessibility tree');
            }));
    },

    screenshots() {
        const shots = process.env.KRC_DESKTOP_SHOTS;
        test(`${engine}: each page looks as on the desktop`, () => withCalculator(desktop, async (c, host, page) => {
            assert.ok(shots && fs.existsSync(path.join(shots, 'page1.png')),
                `the desktop's screenshots are missing (${shots}): tools/screenshots.sh makes them`);
            const report = [];
            await rateByKeys(c, examples[0], async index => {
                // As the desktop's were taken: the focus on Next, which comes after Back in the
                // tab order, and Back after the page's last control.
                if (index > 0 && index < 7) {
                    await c.press('Tab');
                    await c.press('Tab');
                }
                const box = c.window;
                const png = await page.screenshot({ x: box.x, y: box.y, width: box.width, height: box.height });
                fs.writeFileSync(path.join(outDir, `page${index + 1}.png`), png);
                report.push([index + 1, compare(PNG.sync.read(png),
                    PNG.sync.read(fs.readFileSync(path.join(shots, `page${index + 1}.png`))))]);
                // Back to the page's last control, from which the road goes on.
                if (index > 0 && index < 7) {
                    await c.press('Shift+Tab');
                    await c.press('Shift+Tab');
                }
            });
            const lines = report.map(([n, r]) => `page ${n}: ${r.over} of ${r.total} pixels differ by more than ${tolerance} from each desktop pixel around them (${(100 * r.over / r.total).toFixed(2)} %), largest difference ${r.largest}`);
            fs.writeFileSync(path.join(outDir, 'screenshots.txt'), `${lines.join('\n')}\n`);
            console.log(lines.join('\n'));
            const bad = report.filter(([, r]) => r.size || r.over / r.total > share);
            assert.deepEqual(bad.map(([n, r]) => r.size ?? `page ${n}`), []);
        }));
    },
};

// A pixel matches when one of the desktop's pixels at most one pixel away differs from it by at
// most this much in each colour channel: another font engine smooths the edges of the same
// glyphs differently, while a control moved, missing or in another colour still shows.
const tolerance = 24;
const share = 0.015;
function compare(web, desk) {
    if (web.width !== desk.width || web.height !== desk.height)
        return { size: `${web.width}x${web.height} against ${desk.width}x${desk.height}`, over: 0, total: 1, largest: 0 };
    let over = 0, largest = 0;
    for (let y = 0; y < web.height; ++y) {
        for (let x = 0; x < web.width; ++x) {
            const i = (y * web.width + x) * 4;
            let best = 255;
            for (let dy = -1; dy <= 1 && best > tolerance; ++dy) {
                for (let dx = -1; dx <= 1; ++dx) {
                    const xx = x + dx, yy = y + dy;
                    if (xx < 0 || yy < 0 || xx >= web.width || yy >= web.height) continue;
                    const j = (yy * web.width + xx) * 4;
                    const d = Math.max(Math.abs(web.data[i] - desk.data[j]), Math.abs(web.data[i + 1] - desk.data[j + 1]),
                        Math.abs(web.data[i + 2] - desk.data[j + 2]));
                    best = Math.min(best, d);
                }
            }
            largest = Math.max(largest, best);
            if (best > tolerance) ++over;
        }
    }
    return { over, total: web.width * web.height, largest };
}

if (!groups[group]) {
    console.error(`unknown group ${group}; groups: ${Object.keys(groups).join(', ')}`);
    process.exit(2);
}
groups[group]();
