// A small driver for Debian's chromium over the DevTools protocol, with
// node's built-ins only: the browser runs headless with the protocol on a
// pipe (file descriptors 3 and 4, one JSON message per NUL-terminated
// chunk), so there is no port and no download.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const COMMAND_TIMEOUT_MS = 60000;
const DEFAULT_CHROMIUM = '/usr/bin/chromium';

// Flags for a quiet, reproducible browser that reaches for nothing outside.
const FLAGS = [
    '--headless',
    '--no-sandbox',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--no-default-browser-check',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-extensions',
    '--disable-default-apps',
    '--disable-features=Translate,MediaRouter,OptimizationHints',
    '--force-color-profile=srgb',
    '--hide-scrollbars',
    '--mute-audio',
    '--remote-debugging-pipe',
];

const KEY_CODES = { ArrowLeft: 37, ArrowRight: 39, Home: 36, End: 35 };

// One connection over the pipe: commands by id, events to listeners by
// session.
class Connection {
    constructor(output, input) {
        this.output = output;
        this.nextId = 1;
        this.pending = new Map();
        this.listeners = new Set();
        this.buffer = '';
        input.setEncoding('utf8');
        input.on('data', (chunk) => this.receive(chunk));
    }

    receive(chunk) {
        this.buffer += chunk;
        let end;
        while ((end = this.buffer.indexOf('\0')) >= 0) {
            const message = JSON.parse(this.buffer.slice(0, end));
            this.buffer = this.buffer.slice(end + 1);
            this.dispatch(message);
        }
    }

    dispatch(message) {
        if (message.id === undefined) {
            for (const listener of this.listeners) {
                listener(message);
            }
            return;
        }
        const waiting = this.pending.get(message.id);
        if (!waiting) {
            return;
        }
        this.pending.delete(message.id);
        clearTimeout(waiting.timer);
        if (message.error) {
            waiting.reject(new Error(`${waiting.method}: ${message.error.message}`));
        } else {
            waiting.resolve(message.result);
        }
    }

    send(method, params = {}, sessionId = undefined) {
        const id = this.nextId++;
        const message = { id, method, params };
        if (sessionId) {
            message.sessionId = sessionId;
        }
        return new Promise((resolve, reject) => {
            const timer = setTimeout(() => {
                this.pending.delete(id);
                reject(new Error(`${method}: no answer in ${COMMAND_TIMEOUT_MS} ms`));
            }, COMMAND_TIMEOUT_MS);
            this.pending.set(id, { method, resolve, reject, timer });
            this.output.write(JSON.stringify(message) + '\0');
        });
    }

    failAll(error) {
        for (const waiting of this.pending.values()) {
            clearTimeout(waiting.timer);
            waiting.reject(error);
        }
        this.pending.clear();
    }
}

// A tab: commands and events of its own session.
export class Page {
    constructor(connection, targetId, sessionId) {
        this.connection = connection;
        this.targetId = targetId;
        this.sessionId = sessionId;
        this.requests = [];
        this.problems = [];
        connection.listeners.add((message) => {
            if (message.sessionId === sessionId) {
                this.onEvent(message.method, message.params);
            }
        });
    }

    onEvent(method, params) {
        if (method === 'Network.requestWillBeSent') {
            this.requests.push(params.request.url);
        } else if (method === 'Runtime.exceptionThrown') {
            const details = params.exceptionDetails;
            this.problems.push(details.exception?.description ?? details.text);
        } else if (method === 'Log.entryAdded' && params.entry.level === 'error') {
            this.problems.push(params.entry.text);
        } else if (method === 'Runtime.consoleAPICalled' && params.type === 'error') {
            this.problems.push(params.args.map((arg) => arg.value ?? arg.description).join(' '));
        }
        const waiter = this.waiters?.get(method);
        if (waiter) {
            this.waiters.delete(method);
            waiter(params);
        }
    }

    send(method, params = {}) {
        return this.connection.send(method, params, this.sessionId);
    }

    nextEvent(method) {
        this.waiters ??= new Map();
        return new Promise((resolve) => this.waiters.set(method, resolve));
    }

    // Makes this the tab in front: a tab behind others draws no frames.
    async bringToFront() {
        await this.send('Page.bringToFront');
    }

    async close() {
        await this.connection.send('Target.closeTarget', { targetId: this.targetId });
    }

    // Sets the window's size in CSS pixels and the device's pixel ratio (2:
    // as a 200% zoom of a window twice as wide).
    async setViewport(width, height, deviceScaleFactor = 1) {
        await this.send('Emulation.setDeviceMetricsOverride', {
            width,
            height,
            deviceScaleFactor,
            mobile: false,
        });
    }

    // Loads `url` with the network off and waits for its load event.
    async goto(url) {
        this.requests = [];
        this.problems = [];
        const loaded = this.nextEvent('Page.loadEventFired');
        const answer = await this.send('Page.navigate', { url });
        if (answer.errorText) {
            throw new Error(`cannot load ${url}: ${answer.errorText}`);
        }
        await loaded;
    }

    // The value of a JavaScript expression in the page (awaited if a promise).
    async evaluate(expression) {
        const answer = await this.send('Runtime.evaluate', {
            expression,
            returnByValue: true,
            awaitPromise: true,
        });
        if (answer.exceptionDetails) {
            const details = answer.exceptionDetails;
            throw new Error(`${expression}: ${details.exception?.description ?? details.text}`);
        }
        return answer.result.value;
    }

    async mouseMove(x, y) {
        await this.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
    }

    async touch(x, y) {
        await this.send('Input.dispatchTouchEvent', {
            type: 'touchStart',
            touchPoints: [{ x, y }],
        });
        await this.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    }

    async press(key, shift = false) {
        const event = {
            key,
            code: key,
            windowsVirtualKeyCode: KEY_CODES[key],
            modifiers: shift ? 8 : 0,
        };
        await this.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...event });
        await this.send('Input.dispatchKeyEvent', { type: 'keyUp', ...event });
    }

    // A PNG of the whole page (or of `clip`, in CSS pixels), as bytes.
    async screenshot(clip = undefined) {
        const params = { format: 'png', captureBeyondViewport: true };
        if (clip) {
            params.clip = { ...clip, scale: 1 };
        }
        const answer = await this.send('Page.captureScreenshot', params);
        return Buffer.from(answer.data, 'base64');
    }
}

export class Browser {
    constructor(process, connection, profile) {
        this.process = process;
        this.connection = connection;
        this.profile = profile;
    }

    // A fresh tab with the network off, recording requests, exceptions and
    // errors (a blocked resource among them).
    async newPage() {
        const { targetId } = await this.connection.send('Target.createTarget', {
            url: 'about:blank',
        });
        const { sessionId } = await this.connection.send('Target.attachToTarget', {
            targetId,
            flatten: true,
        });
        const page = new Page(this.connection, targetId, sessionId);
        await Promise.all([
            page.send('Page.enable'),
            page.send('Runtime.enable'),
            page.send('Log.enable'),
            page.send('Network.enable'),
        ]);
        await page.send('Network.emulateNetworkConditions', {
            offline: true,
            latency: 0,
            downloadThroughput: -1,
            uploadThroughput: -1,
        });
        return page;
    }

    async close() {
        try {
            await this.connection.send('Browser.close');
        } catch {
            // the browser went away first
        }
        if (this.process.exitCode === null) {
            await new Promise((resolve) => {
                this.process.once('exit', resolve);
                setTimeout(() => {
                    this.process.kill('SIGKILL');
                }, COMMAND_TIMEOUT_MS / 10);
            });
        }
        rmSync(this.profile, { recursive: true, force: true });
    }
}

// Starts chromium (CHROMIUM, or Debian's) headless with a profile of its own.
export async function launchBrowser() {
    const executable = process.env.CHROMIUM || DEFAULT_CHROMIUM;
    const profile = mkdtempSync(join(tmpdir(), 'palette-page-browser-'));
    const child = spawn(executable, [...FLAGS, `--user-data-dir=${profile}`, 'about:blank'], {
        stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'],
    });
    let errors = '';
    child.stderr.setEncoding('utf8');
    child.stderr.on('data', (text) => {
        errors = (errors + text).slice(-4000);
    });
    const connection = new Connection(child.stdio[3], child.stdio[4]);
    const started = new Promise((resolve, reject) => {
        child.once('error', (error) => reject(new Error(`cannot start ${executable}: ${error.message}`)));
        child.once('exit', (code) => {
            const error = new Error(`${executable} exited with ${code}:\n${errors}`);
            connection.failAll(error);
            reject(error);
        });
        connection.send('Browser.getVersion').then(resolve, reject);
    });
    await started;
    return new Browser(child, connection, profile);
}
