// The page's folder served on loopback by the project's own static host (tools/web-serve.py), as
// a user serves it, on a free port. Stopping it shows whether the page comes back offline.
import { spawn } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const script = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../tools/web-serve.py');

export async function serve(folder) {
    const host = spawn('python3', [script, folder, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
    // Kept from the start: a host that a signal ended has no exit code, and its exit event has
    // gone by the time a second close asks.
    const ended = new Promise(resolve => host.once('exit', resolve));
    const url = await new Promise((resolve, reject) => {
        let printed = '';
        host.stdout.on('data', chunk => {
            printed += chunk;
            const address = printed.match(/http:\/\/127\.0\.0\.1:[0-9]+\//);
            if (address) resolve(address[0]);
        });
        host.on('exit', status => reject(new Error(`the web host ended with status ${status} before it served`)));
    });
    return {
        url,
        async close() {
            host.kill('SIGTERM');
            await ended;
        },
    };
}
