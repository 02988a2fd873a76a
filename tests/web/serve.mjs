// A static host on loopback for the page's folder, as a plain web host serves it: the
// precompressed copy where the browser takes its encoding, the .wasm as application/wasm. The
// tests stop it to see the page come back offline.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const types = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
    '.wasm': 'application/wasm', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
    '.png': 'image/png', '.svg': 'image/svg+xml', '.ico': 'image/x-icon', '.css': 'text/css',
};

export async function serve(folder) {
    const root = path.resolve(folder);
    const sent = [];
    const server = http.createServer((request, response) => {
        let name = decodeURIComponent(new URL(request.url, 'http://host').pathname);
        if (name.endsWith('/')) name += 'index.html';
        const file = path.join(root, name);
        if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
            response.writeHead(404).end();
            return;
        }
        const accepted = String(request.headers['accept-encoding'] ?? '');
        let body = file, encoding = null;
        for (const [suffix, name] of [['.br', 'br'], ['.gz', 'gzip']]) {
            if (accepted.includes(name) && fs.existsSync(file + suffix)) {
                body = file + suffix;
                encoding = name;
                break;
            }
        }
        const headers = {
            'Content-Type': types[path.extname(file)] ?? 'application/octet-stream',
            'Content-Length': fs.statSync(body).size,
            'Cache-Control': 'no-cache',
        };
        if (encoding) headers['Content-Encoding'] = encoding;
        sent.push({ name, encoding, bytes: headers['Content-Length'] });
        response.writeHead(200, headers);
        fs.createReadStream(body).pipe(response);
    });
    await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
    const sockets = new Set();
    server.on('connection', socket => {
        sockets.add(socket);
        socket.on('close', () => sockets.delete(socket));
    });
    return {
        url: `http://127.0.0.1:${server.address().port}/`,
        sent,
        async close() {
            for (const socket of sockets) socket.destroy();
            await new Promise(resolve => server.close(resolve));
        },
    };
}
