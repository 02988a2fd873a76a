// The calculator in a browser page, driven as a user drives it: real key, mouse and touch events
// at points worked out from where the window stands and how large it is drawn, and what it shows
// read back from the browser's accessibility tree.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

// The window's client area and its controls, in its own pixels at scale 1: left, top, width,
// height. Fields stand at the one-line height of the window font, 21.
export const windowSize = { width: 465, height: 390 };
export const layout = {
    Button1: [174, 355, 75, 25], Button2: [254, 355, 75, 25], Button3: [368, 355, 75, 25],
    QualityCombo: [192, 232, 145, 21],
    CommandSpinEdit: [144, 176, 153, 21],
    SuccessSpinEdit: [272, 240, 121, 21], FailedSpinEdit: [272, 262, 121, 21],
    BreachSpinEdit: [272, 286, 121, 21],
    DropShipSpinEdit: [144, 160, 121, 21], JumpShipCheckBox: [145, 192, 290, 17],
    TechSpinEdit: [152, 192, 121, 21], SupportSpinEdit: [152, 144, 121, 21],
    Image1: [10, 15, 105, 104],
};

export const headings = ["Keldmark's Rating Calculator", 'Quality Value', 'Command Value',
    'Combat Record Value', 'Transportation Value', 'Technology Value', 'Support Value',
    "Final Keldmark's Rating"];
export const qualityItems = ['Green', 'Regular', 'Veteran', 'Elite'];

// What a screen reader must find on each page: its heading and each control with its label.
export const fieldNames = {
    QualityCombo: "Enter the unit's Average Quality Rating here.",
    CommandSpinEdit: 'Enter the Command Value here.',
    SuccessSpinEdit: 'Successfully Completed', FailedSpinEdit: 'Failed Missions',
    BreachSpinEdit: 'Breaches of Contract', DropShipSpinEdit: 'Percentage DropShip Capacity',
    JumpShipCheckBox: 'Unit owns any JumpShips or WarShips',
    TechSpinEdit: "Unit's Technology Rating", SupportSpinEdit: "Command's Support Percentage",
};
export const pageControls = [[], ['QualityCombo'], ['CommandSpinEdit'],
    ['SuccessSpinEdit', 'FailedSpinEdit', 'BreachSpinEdit'], ['JumpShipCheckBox', 'DropShipSpinEdit'],
    ['TechSpinEdit'], ['SupportSpinEdit'], []];

// Every row of the worked examples, with the texts the result page shows.
export function workedExamples() {
    const [header, ...rows] = fs.readFileSync(path.join(root, 'tests/worked-examples.csv'), 'utf8')
        .trim().split('\n').map(line => line.split(','));
    return rows.map(cells => {
        const row = Object.fromEntries(header.map((key, i) => [key, cells[i]]));
        for (const key of header) {
            if (!['name', 'grade', 'jumpships'].includes(key)) row[key] = Number(row[key]);
        }
        row.jumpships = row.jumpships === 'yes';
        row.numberText = `Numeric Representation: ${row.total}`;
        row.letterText = `Keldmark's Rating: ${row.grade}`;
        return row;
    });
}

// Every drawn canvas of the page, its own shadow roots' included, largest first: the Qt windows.
function canvasesInPage() {
    const found = [];
    const visit = node => {
        for (const element of node.querySelectorAll('*')) {
            if (element.tagName === 'CANVAS') {
                const r = element.getBoundingClientRect();
                const style = getComputedStyle(element);
                if (r.width > 0 && r.height > 0 && style.visibility !== 'hidden' && style.display !== 'none')
                    found.push({ x: r.x, y: r.y, width: r.width, height: r.height });
            }
            if (element.shadowRoot) visit(element.shadowRoot);
        }
    };
    visit(document);
    return found.sort((a, b) => b.width * b.height - a.width * a.height);
}

export class Calculator {
    constructor(page) {
        this.page = page;
    }

    async open(url) {
        await this.page.goto(url);
        await this.waitForWindow();
        // The focus is on Next once the window is ready for keys.
        await this.waitForAccessible('button', 'Next');
    }

    async windows() { return this.page.evaluate(canvasesInPage); }

    async waitForWindow(timeout = 30000) {
        const end = Date.now() + timeout;
        for (;;) {
            const [main] = await this.windows();
            if (main && main.width >= 100) {
                this.window = main;
                this.scale = main.width / windowSize.width;
                return main;
            }
            if (Date.now() > end) throw new Error('the calculator\'s window never showed');
            await new Promise(resolve => setTimeout(resolve, 50));
        }
    }

    // The closed page: no window of the calculator's drawn any more.
    async waitForClosed(timeout = 15000) {
        const end = Date.now() + timeout;
        while ((await this.windows()).some(drawn => drawn.width > 100)) {
            if (Date.now() > end) throw new Error('the calculator\'s window never went');
            await new Promise(resolve => setTimeout(resolve, 50));
        }
    }

    // A point of the window, in its own pixels, as a point of the page.
    at(x, y) {
        return { x: this.window.x + x * this.scale, y: this.window.y + y * this.scale };
    }

    centreOf(control) {
        const [left, top, width, height] = layout[control];
        return this.at(left + width / 2, top + height / 2);
    }

    async click(control) {
        const { x, y } = this.centreOf(control);
        await this.page.click(x, y);
        await this.page.settle();
    }

    async tap(control) {
        const { x, y } = this.centreOf(control);
        await this.page.tap(x, y);
        await this.page.settle();
    }

    // The check box is clicked on its box, at its left end.
    async clickBox(control, how = 'click') {
        const [left, top, , height] = layout[control];
        const { x, y } = this.at(left + 6, top + height / 2);
        await this.page[how](x, y);
        await this.page.settle();
    }

    // A double click on a field's text selects it, so the digits typed next replace it.
    async selectFieldText(control) {
        const [left, top, , height] = layout[control];
        const { x, y } = this.at(left + 6, top + height / 2);
        await this.page.click(x, y);
        await this.page.click(x, y);
        await this.page.settle();
    }

    // A point on one half of a field's step button: the square at its right end, cut along the
    // diagonal from lower left to upper right; the upper-left half steps up.
    stepPoint(control, up) {
        const [left, top, width, height] = layout[control];
        const side = height - 4;
        const x0 = left + width - 2 - side, y0 = top + 2;
        return this.at(x0 + side * (up ? 0.3 : 0.7), y0 + side * (up ? 0.3 : 0.7));
    }

    async press(chord) {
        await this.page.press(chord);
        await this.page.settle();
    }

    async type(text) {
        await this.page.type(text);
        await this.page.settle();
    }

    async has(role, name) { return this.page.hasAccessible(role, name); }
    async hasText(name) { return this.page.hasAccessible(null, name); }
    async textStartingWith(prefix) { return this.page.accessibleTextStartingWith(prefix); }

    async waitForAccessible(role, name, timeout = 15000) {
        const end = Date.now() + timeout;
        while (!(await this.page.hasAccessible(role, name))) {
            if (Date.now() > end) throw new Error(`no ${role} "${name}" appeared in the accessibility tree`);
            await new Promise(resolve => setTimeout(resolve, 50));
        }
    }

    // The page on show, known by its heading's text; that it is given as a heading is the
    // accessibility tests' to check.
    async waitForPage(index, timeout = 15000) {
        const end = Date.now() + timeout;
        while (!(await this.page.showsText(headings[index]))) {
            if (Date.now() > end) throw new Error(`the page "${headings[index]}" did not show`);
            await new Promise(resolve => setTimeout(resolve, 50));
        }
    }
    async showsText(text) { return this.page.showsText(text); }

    // The value a screen reader reads for a field, by its label.
    async valueOf(control) {
        return this.page.accessibleValue(control === 'QualityCombo' ? 'combobox' : 'spinbutton',
            fieldNames[control]);
    }

    // A number is read as a number: digits typed after a field's "0" read "07".
    async waitForValue(control, expected, timeout = 5000) {
        const end = Date.now() + timeout;
        const same = typeof expected === 'number'
            ? value => value !== undefined && value !== '' && Number(value) === expected
            : value => String(value) === String(expected);
        for (;;) {
            const value = await this.valueOf(control);
            if (same(value)) return;
            if (Date.now() > end) throw new Error(`${control} reads "${value}", expected "${expected}"`);
            await new Promise(resolve => setTimeout(resolve, 50));
        }
    }

    // The list's popup: a second window that opens below the box.
    async waitForPopup(open = true, timeout = 5000) {
        const end = Date.now() + timeout;
        for (;;) {
            const popups = (await this.windows()).slice(1);
            if (open ? popups.length > 0 : popups.length === 0) return popups[0];
            if (Date.now() > end) throw new Error(`the list's popup did not ${open ? 'open' : 'close'}`);
            await new Promise(resolve => setTimeout(resolve, 50));
        }
    }

    // Picks an item of the open list by a click (or tap) at its middle: the four items share
    // the popup's height.
    async pickFromPopup(index, how = 'click') {
        const popup = await this.waitForPopup(true);
        const rowHeight = popup.height / qualityItems.length;
        await this.page[how](popup.x + popup.width / 2, popup.y + rowHeight * (index + 0.5));
        await this.page.settle();
        await this.waitForPopup(false);
    }
}
