'use strict';
// The page around the calculator: it starts the program, says when it has ended and starts it
// again, plays its beep, speaks its page changes, and makes the page work offline. The program
// calls krcBeep, krcAnnounce and krcCalculatorEnded; the page calls the program's krcStartAgain.
// krcPage holds the running instance for whoever drives the page (window.krcPage.instance), and
// krcPage.ended tells whether the calculator has ended.

window.krcPage = { instance: null, ended: false, beeps: 0 };

function krcShow(id) {
    for (const element of document.querySelectorAll('.message'))
        element.hidden = element.id !== id;
}

// A short tone through Web Audio, where the browser lets the page play one (after the user has
// pressed something on it).
let krcAudio = null;
function krcBeep() {
    krcPage.beeps++;
    try {
        krcAudio ??= new AudioContext();
        if (krcAudio.state === 'suspended')
            krcAudio.resume();
        const now = krcAudio.currentTime;
        const tone = krcAudio.createOscillator();
        const level = krcAudio.createGain();
        tone.type = 'sine';
        tone.frequency.value = 880;
        level.gain.setValueAtTime(0.15, now);
        level.gain.exponentialRampToValueAtTime(0.001, now + 0.12);
        tone.connect(level).connect(krcAudio.destination);
        tone.start(now);
        tone.stop(now + 0.12);
    } catch (error) {
        // No sound is no fault.
    }
}

// A page change, for a screen reader: the live region takes the text anew each time.
function krcAnnounce(first, then) {
    const region = document.getElementById('announcement');
    region.textContent = '';
    region.textContent = then ? `${first}. ${then}` : first;
}

function krcCalculatorEnded() {
    krcPage.ended = true;
    krcShow('ended');
    document.getElementById('start-again').focus();
}

function krcStartAgain() {
    krcPage.ended = false;
    krcShow(null);
    krcPage.instance.krcStartAgain();
    krcFocusWindow();
}

// Qt's wasm platform builds the page elements a screen reader reads only once a hidden button,
// "Enable Screen Reader", is pressed (Qt 6.8); it is pressed at the start, so that they are
// there from the first page. Fails safe: where no such button is, nothing is pressed.
function krcEnableScreenReader(container) {
    for (const host of [container, ...container.querySelectorAll('*')]) {
        const root = host.shadowRoot;
        if (!root)
            continue;
        for (const button of root.querySelectorAll('button.hidden-visually-read-by-screen-reader'))
            button.click();
    }
}

// The window takes the keys from the start, as on the desktop.
function krcFocusWindow() {
    requestAnimationFrame(() => {
        const container = document.getElementById('screen');
        for (const host of container.querySelectorAll('*')) {
            const window = host.shadowRoot?.querySelector('.qt-window');
            if (window) {
                window.focus();
                return;
            }
        }
    });
}

async function krcStart() {
    const container = document.getElementById('screen');
    document.getElementById('start-again').addEventListener('click', krcStartAgain);
    try {
        krcPage.instance = await qtLoad({
            qt: {
                containerElements: [container],
                entryFunction: window.keldmark_rating_entry,
                onLoaded: () => krcShow(null),
                onExit: (exit) => {
                    if (exit.crashed) {
                        document.getElementById('failed-line').textContent =
                            `The calculator stopped: ${exit.text}`;
                        krcShow('failed');
                    }
                },
            },
        });
        krcEnableScreenReader(container);
        krcPage.instance.krcDescribePageElements?.();
        krcFocusWindow();
    } catch (error) {
        document.getElementById('failed-line').textContent =
            `The calculator could not start: ${error.message || error}`;
        krcShow('failed');
    }
    if ('serviceWorker' in navigator && location.protocol !== 'file:')
        navigator.serviceWorker.register('sw.js').catch(() => {});
}
