// Start-up of the page in Chromium: the time from navigation to the first frame the window is
// drawn in, on loopback and over a link the DevTools protocol throttles to 20 Mbit/s with 40 ms
// latency, for the calculator and for the floor, a dialog with one button built with the same
// Qt the same way; the two alternate, each run a cold first visit (no cache, no service worker).
// It also adds up the bytes that crossed the link.
//   node bench/web/startup.mjs PROGRAM-FOLDER FLOOR-FOLDER [RUNS]
// PROGRAM-FOLDER is build-web/site; FLOOR-FOLDER holds the floor as Qt's build leaves it (its
// one .html page, its .js and .wasm).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import { openPage } from '../../tests/web/browsers.mjs';
import { serve } from '../../tests/web/serve.mjs';

const [programFolder, floorFolder, runsText = '10'] = process.argv.slice(2);
if (!programFolder || !floorFolder) {
    console.error('usage: node bench/web/startup.mjs PROGRAM-FOLDER FLOOR-FOLDER [RUNS]');
    process.exit(2);
}
const runs = Number(runsText);

// The floor's folder as a site: its page as index.html, its large files with precompressed
// copies as the program's build makes them (brotli at its best, gzip at 9).
function floorSite(folder) {
    const names = fs.readdirSync(folder).filter(name => /\.(html|js|wasm|svg)$/.test(name));
    const pages = names.filter(name => name.endsWith('.html'));
    if (pages.length !== 1) throw new Error(`${folder}: ${pages.length} pages, not one`);
    const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'web-floor-'));
    for (const name of names) {
        const file = path.join(folder, name);
        const data = fs.readFileSync(file);
        fs.writeFileSync(path.join(copy, name === pages[0] ? 'index.html' : name), data);
        if (/\.(wasm|js|html)$/.test(name) && data.length > 1024) {
            const target = name === pages[0] ? 'index.html' : name;
            fs.writeFileSync(path.join(copy, `${target}.br`), zlib.brotliCompressSync(data, {
                params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length },
            }));
            fs.writeFileSync(path.join(copy, `${target}.gz`), zlib.gzipSync(data, { level: 9 }));
        }
    }
    return copy;
}

// The first frame that shows a drawing into a canvas: the first draw call of any kind into a
// canvas, then the animation frame that puts it on screen.
const watchFirstFrame = () => {
    const mark = () => {
        if (window.firstDraw !== undefined) return;
        window.firstDraw = performance.now();
        requestAnimationFrame(() => { window.firstFrame = performance.now(); });
    };
    const wrap = (proto, names) => {
        for (const name of names) {
            const original = proto?.[name];
            if (typeof original !== 'function') continue;
            proto[name] = function (...args) { mark(); return original.apply(this, args); };
        }
    };
    wrap(globalThis.CanvasRenderingContext2D?.prototype, ['putImageData', 'drawImage', 'fillRect']);
    wrap(globalThis.ImageBitmapRenderingContext?.prototype, ['transferFromImageBitmap']);
    for (const gl of [globalThis.WebGLRenderingContext, globalThis.WebGL2RenderingContext])
        wrap(gl?.prototype, ['drawArrays', 'drawElements']);
};

async function once(site, throttled) {
    const page = await openPage('chromium', { width: 800, height: 600 });
    try {
        await page.page.addInitScript(watchFirstFrame);
        const session = await page.cdp();
        await session.send('Network.enable');
        await session.send('Network.setCacheDisabled', { cacheDisabled: true });
        await session.send('Network.setBypassServiceWorker', { bypass: true });
        if (throttled) {
            await session.send('Network.emulateNetworkConditions', {
                offline: false, latency: 40, downloadThroughput: 20e6 / 8, uploadThroughput: 20e6 / 8,
            });
        }
        let bytes = 0;
        session.on('Network.loadingFinished', event => { bytes += event.encodedDataLength; });
        await page.page.goto(site.url, { waitUntil: 'commit' });
        await page.page.waitForFunction(() => window.firstFrame !== undefined, undefined,
            { timeout: 60000, polling: 10 });
        const frame = await page.evaluate(() => window.firstFrame);
        // What is still on the way when the window shows, the service worker's fetches say.
        await new Promise(resolve => setTimeout(resolve, throttled ? 1500 : 300));
        return { frame, bytes };
    } finally {
        await page.close();
    }
}

const median = values => {
    const sorted = [...values].sort((a, b) => a - b);
    const middle = Math.floor(sorted.length / 2);
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

const program = await serve(programFolder);
const floor = await serve(floorSite(floorFolder));
{
    const probe = await openPage('chromium');
    console.log(`Chromium ${probe.browser.version()}, ${runs} runs of each on each link`);
    await probe.close();
}
for (const throttled of [false, true]) {
    const link = throttled ? '20 Mbit/s, 40 ms latency' : 'loopback';
    const times = { program: [], floor: [] }, bytes = { program: 0, floor: 0 };
    // One of each to warm the browser's own files, not counted.
    await once(program, throttled);
    await once(floor, throttled);
    for (let run = 0; run < runs; ++run) {
        for (const [name, site] of run % 2 ? [['floor', floor], ['program', program]]
            : [['program', program], ['floor', floor]]) {
            const result = await once(site, throttled);
            times[name].push(result.frame);
            bytes[name] = result.bytes;
        }
    }
    const m = { program: median(times.program), floor: median(times.floor) };
    console.log(`${link}: first frame, median of ${runs} (ms):`
        + ` program ${m.program.toFixed(0)} (${Math.min(...times.program).toFixed(0)}-${Math.max(...times.program).toFixed(0)}),`
        + ` floor ${m.floor.toFixed(0)} (${Math.min(...times.floor).toFixed(0)}-${Math.max(...times.floor).toFixed(0)}),`
        + ` ratio ${(m.program / m.floor).toFixed(3)}`);
    console.log(`${link}: bytes transferred: program ${bytes.program}, floor ${bytes.floor}`);
}
await program.close();
await floor.close();
process.exit(0);
