// The phone page in a real browser: Debian's Chromium, driven by puppeteer-core, on a phone-sized
// screen, against a shop posted through the program's own postings (jxc_phone_testshop) and
// against the real program with the page switched on.
//
//   JXC_BIN=build/bin node --test phone.test.mjs
//
// JXC_CHROMIUM names the browser (default /usr/bin/chromium); JXC_SCREENSHOTS the folder the
// screenshots of every page go to (default: a temporary folder, printed).

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { createInterface } from 'node:readline';
import fs from 'node:fs';
import https from 'node:https';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import tls from 'node:tls';
import puppeteer from 'puppeteer-core';

const bin = path.resolve(process.env.JXC_BIN ?? 'build/bin');
const chromium = process.env.JXC_CHROMIUM ?? '/usr/bin/chromium';
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'jxc-phone-'));
const screens = process.env.JXC_SCREENSHOTS ?? path.join(work, 'screens');
fs.mkdirSync(screens, { recursive: true });
const TODAY = '2026-05-20';
const OWNER = { name: 'admin', password: 'laoban888' };
const CLERK = { name: '店员', password: 'dianyuan1' };

let shop;        // the test shop's process
let replies;     // its answers, line by line
let base;        // https://127.0.0.1:PORT
let browser;

async function command(text, prefix) {
  shop.stdin.write(text + '\n');
  for (;;) {
    const line = await replies.next();
    if (line.done) throw new Error('the shop ended');
    if (line.value.startsWith(prefix)) return line.value.slice(prefix.length).trim();
  }
}

// Moves the clock of sessions and lock-outs on.
const advance = (seconds) => command(`advance ${seconds}`, 'OK');
// A hash of every row of the books.
const digest = () => command('digest', 'DIGEST');

async function phone() {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 360, height: 740, isMobile: true, hasTouch: true });
  page.setDefaultTimeout(15000);
  return page;
}

async function login(page, who, url = base) {
  await page.goto(`${url}/login`);
  await page.type('#name', who.name);
  await page.type('#password', who.password);
  await Promise.all([page.waitForNavigation(), page.click('#login')]);
}

// The cells of a table row, as shown.
const cells = (page, selector) =>
  page.$$eval(`${selector} > *`, (tds) => tds.map((td) => td.textContent.trim()));

async function shot(page, name) {
  await page.screenshot({ path: path.join(screens, `${name}.png`), fullPage: true });
}

// Nothing of the page may stick out of a phone's screen.
async function fitsThePhone(page) {
  const wide = await page.evaluate(() => document.documentElement.scrollWidth);
  assert.ok(wide <= 360, `the page is ${wide} px wide`);
}

// A request sent as raw bytes over TLS; resolves with the status line of the answer.
function raw(bytes) {
  return new Promise((resolve, reject) => {
    const url = new URL(base);
    const socket = tls.connect({ host: url.hostname, port: Number(url.port), rejectUnauthorized: false },
      () => socket.write(bytes));
    let reply = '';
    socket.setEncoding('latin1');
    socket.on('data', (d) => {
      reply += d;
      if (reply.includes('\r\n')) { socket.destroy(); resolve(reply.split('\r\n')[0]); }
    });
    socket.on('error', reject);
    socket.on('close', () => resolve(reply.split('\r\n')[0]));
  });
}

// A request by node itself (no browser): status, headers and body.
// `from` is the address it comes from (another loopback address plays another phone).
function fetchRaw(pathname, { method = 'GET', cookie, body, headers = {}, from } = {}) {
  return new Promise((resolve, reject) => {
    const url = new URL(base);
    const req = https.request({
      host: url.hostname, port: url.port, path: pathname, method, rejectUnauthorized: false,
      localAddress: from,
      // A connection of its own for each request.
      agent: false,
      headers: { ...(cookie ? { Cookie: cookie } : {}), ...headers },
    }, (res) => {
      let text = '';
      res.setEncoding('utf8');
      res.on('data', (d) => { text += d; });
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: text }));
    });
    req.on('error', reject);
    if (body) req.write(body);
    req.end();
  });
}

async function sessionCookie(who) {
  const res = await fetchRaw('/login', {
    method: 'POST',
    headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
    body: `name=${encodeURIComponent(who.name)}&password=${encodeURIComponent(who.password)}`,
  });
  assert.equal(res.status, 303);
  return res.headers['set-cookie'][0].split(';')[0];
}

before(async () => {
  shop = spawn(path.join(bin, 'jxc_phone_testshop'), ['--home', path.join(work, 'shop'), '--today', TODAY],
    { stdio: ['pipe', 'pipe', 'inherit'] });
  replies = createInterface({ input: shop.stdout })[Symbol.asyncIterator]();
  const port = await (async () => {
    for (;;) {
      const line = await replies.next();
      if (line.done) throw new Error('the test shop did not start');
      if (line.value.startsWith('READY ')) return line.value.slice(6);
    }
  })();
  base = `https://127.0.0.1:${port}`;
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    // The certificate is the program's own, made for this computer: a phone's owner accepts it
    // once; the test browser takes it as it is.
    acceptInsecureCerts: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--lang=zh-CN'],
  });
  console.log(`screenshots: ${screens}`);
});

after(async () => {
  await browser?.close();
  if (shop && shop.exitCode === null) {
    shop.stdin.end('quit\n');
    await once(shop, 'exit');
  }
  if (!process.env.JXC_SCREENSHOTS) console.log(`kept: ${screens}`);
});

test('a wrong password is refused with a message, and the owner logs in', async () => {
  const page = await phone();
  await login(page, { name: OWNER.name, password: 'wrong' });
  assert.equal(await page.$eval('#message', (e) => e.textContent.trim()), '用户名或密码不对。');
  await shot(page, '01-login-refused');
  await login(page, OWNER);
  assert.equal(new URL(page.url()).pathname, '/today');
  await page.close();
});

test('today: the day, yesterday and the month so far, as the statistics count them', async () => {
  const page = await phone();
  await login(page, OWNER);
  assert.equal(await page.$eval('h1', (e) => e.textContent), '今日营业');
  assert.equal(await page.$eval('.brand', (e) => e.textContent), '兴隆五金店');
  // Today: 57.50 + 180.00 sold, 15.00 taken back; yesterday 50.00; the 3rd of the month 25.00.
  const expected = {
    sales: ['销售额', '237.50', '50.00', '312.50'],
    returns: ['退货额', '15.00', '0.00', '15.00'],
    net: ['净销售额', '222.50', '50.00', '297.50'],
    profit: ['毛利', '99.50', '26.00', '138.50'],
    saleDocuments: ['销售单数', '2', '1', '4'],
    returnDocuments: ['退货单数', '1', '0', '1'],
  };
  for (const [row, cellsOf] of Object.entries(expected))
    assert.deepEqual(await cells(page, `tr[data-row="${row}"]`), cellsOf, row);
  assert.equal(await page.$eval('#today-net', (e) => e.textContent), '222.50');
  assert.equal(await page.$eval('#today-profit', (e) => e.textContent), '99.50');
  // Cash: 57.50 in, 15.00 refunded; the card took the 100.00 paid on the credit sale.
  assert.deepEqual(await cells(page, 'tr[data-account="ZH1"]'),
    ['现金收入 57.50 · 支出 15.00', '42.50', '50.00', '117.50']);
  assert.deepEqual((await cells(page, 'tr[data-account="ZH2"]')).slice(0, 2),
    ['农行卡6228480012345678收入 100.00 · 支出 0.00', '100.00']);
  await fitsThePhone(page);
  await shot(page, '02-today');
  await page.setViewport({ width: 1366, height: 768 });
  await shot(page, '02-today-1366');
  await page.close();
});

test('goods: by pinyin initials, by barcode, by name, with stock per warehouse and prices', async () => {
  const page = await phone();
  await login(page, OWNER);
  await page.goto(`${base}/goods`);
  for (const [typed, code] of [['szl', 'SP01'], ['6901234500035', 'SP03'], ['灯泡', 'SP04']]) {
    await page.$eval('#q', (e) => { e.value = ''; });
    await page.type('#q', typed);
    await Promise.all([page.waitForNavigation(), page.click('#search')]);
    const found = await page.$$eval('article.goods', (as) => as.map((a) => a.dataset.code));
    assert.deepEqual(found, [code], typed);
  }
  // 插线板三孔: 10 bought, 1 + 4 sold today.
  await page.goto(`${base}/goods?q=${encodeURIComponent('插线板')}`);
  assert.equal(await page.$eval('article[data-code="SP03"] .total', (e) => e.textContent), '5');
  assert.equal(await page.$eval('article[data-code="SP03"] [data-price="retail"]', (e) => e.textContent), '45.00');
  assert.equal(await page.$eval('article[data-code="SP03"] [data-price="purchase"]', (e) => e.textContent), '25.00');
  await fitsThePhone(page);
  await shot(page, '03-goods');
  await page.goto(`${base}/goods?q=${encodeURIComponent('没有这种东西')}`);
  assert.equal(await page.$eval('#none', (e) => e.textContent), '没有找到商品');
  await page.close();
});

test('the stock alarm, the balances and the last documents with their lines', async () => {
  const page = await phone();
  await login(page, OWNER);
  await page.goto(`${base}/alarm`);
  const alarms = await page.$$eval('article.alarm', (as) =>
    as.map((a) => [a.querySelector('h3').textContent, a.classList.contains('above') ? '上' : '下',
      a.querySelector('.stock').textContent]));
  assert.deepEqual(alarms.sort(), [['插线板三孔', '下', '5'], ['生料带', '上', '20']]);
  await fitsThePhone(page);
  await shot(page, '04-alarm');

  await page.goto(`${base}/partners`);
  assert.deepEqual(await cells(page, '#customers tbody tr'), ['张记装修队', '80.00', '0.00']);
  assert.match(await page.$eval('#suppliers', (e) => e.textContent), /南方日用品/);
  await fitsThePhone(page);
  await shot(page, '05-partners');

  await page.goto(`${base}/documents`);
  const docs = await page.$$eval('details.doc', (ds) =>
    ds.map((d) => [d.querySelector('.kind').textContent, d.querySelector('.date').textContent,
      d.querySelector('.amount').textContent]));
  assert.deepEqual(docs.slice(0, 4), [
    ['进货单', TODAY, '30.00'], ['客户退货单', TODAY, '15.00'],
    ['销售单', TODAY, '180.00'], ['销售单', TODAY, '57.50']]);
  await page.click('details.doc:nth-of-type(4) summary');
  const lines = await page.$$eval('details.doc:nth-of-type(4) table.lines tbody tr', (rs) =>
    rs.map((r) => [...r.children].map((c) => c.textContent)));
  assert.deepEqual(lines.sort(), [['十字螺丝刀', '12.50', '1', '12.50'], ['插线板三孔', '45.00', '1', '45.00']]);
  await fitsThePhone(page);
  await shot(page, '06-documents');

  // Out: back at the login, and the pages closed again.
  await Promise.all([page.waitForNavigation(), page.click('#logout')]);
  assert.equal(new URL(page.url()).pathname, '/login');
  await page.goto(`${base}/today`);
  assert.equal(new URL(page.url()).pathname, '/login');
  await page.close();
});

test('a clerk without the sales statistics sees no profit, no purchase price, no alarm', async () => {
  const page = await phone();
  await login(page, CLERK);
  await page.goto(`${base}/today`);
  assert.equal(await page.$('#sales'), null);
  assert.doesNotMatch(await page.content(), /毛利|99\.50|138\.50/);
  assert.ok(await page.$('#accounts'));
  const menu = await page.$$eval('nav.tabs a', (as) => as.map((a) => a.textContent));
  assert.ok(!menu.includes('库存报警'), menu.join());
  await page.goto(`${base}/goods?q=SP03`);
  assert.equal(await page.$('[data-price="purchase"]'), null);
  assert.ok(await page.$('[data-price="retail"]'));
  // The goods picker of his sales window lists the average cost, so the page shows it too.
  assert.ok(await page.$('[data-price="average"]'));
  const refused = await page.goto(`${base}/alarm`);
  assert.equal(refused.status(), 403);
  assert.match(await page.content(), /您没有权限/);
  await shot(page, '07-clerk-today');
  await page.close();
});

test('five wrong passwords lock the user out for 15 minutes', async () => {
  const page = await phone();
  for (let i = 0; i < 5; i++) await login(page, { name: CLERK.name, password: `x${i}` });
  assert.match(await page.$eval('#message', (e) => e.textContent), /已被锁定.*15 分钟/);
  await login(page, CLERK);
  assert.equal(new URL(page.url()).pathname, '/login', 'the right password is refused while locked');
  await shot(page, '08-locked');
  await advance(15 * 60);
  await login(page, CLERK);
  assert.equal(new URL(page.url()).pathname, '/today');
  await page.close();
});

test('a session ends after 30 minutes without a request', async () => {
  const page = await phone();
  await login(page, OWNER);
  await advance(29 * 60);
  await page.reload();
  assert.equal(new URL(page.url()).pathname, '/today');
  await advance(30 * 60 + 1);
  await page.reload();
  assert.equal(new URL(page.url()).pathname, '/login');
  assert.equal(await page.$eval('#message', (e) => e.textContent.trim()), '登录已过期，请重新登录。');
  await shot(page, '09-expired');
  await page.close();
});

test('hostile requests get a clean error, read nothing and change nothing', async () => {
  const books = await digest();
  const cookie = await sessionCookie(OWNER);
  const secret = /222\.50|张记装修队|十字螺丝刀/;
  for (const [why, pathname, withCookie, status] of [
    ['no session', '/today', null, 303],
    ['a forged cookie', '/today', 'jxc_session=bm90LWEtcmVhbC1zZXNzaW9uLXRva2VuLWF0LWFsbC0xMjM0', 303],
    ['a path outside the pages', '/../txl.mdb', cookie, 404],
    ['the database by an encoded path', '/%2e%2e/txl.mdb', cookie, 404],
    ['the certificate key', '/data/phone/key.pem', cookie, 404],
  ]) {
    const res = await fetchRaw(pathname, { cookie: withCookie });
    assert.equal(res.status, status, why);
    assert.doesNotMatch(res.body, secret, why);
  }
  // SQL text in the search finds nothing and runs nothing.
  for (const q of ["' or 1=1 --", "'; delete from sp; --", "%", "x' union select password from log --"]) {
    const res = await fetchRaw(`/goods?q=${encodeURIComponent(q)}`, { cookie });
    assert.equal(res.status, 200, q);
    assert.doesNotMatch(res.body, /data-code=/, q);
  }
  // Writes by any method are refused.
  for (const method of ['PUT', 'DELETE', 'PATCH'])
    assert.equal((await fetchRaw('/today', { method, cookie })).status, 405, method);
  // Too large, malformed, or no HTTP at all.
  const big = await fetchRaw('/login', {
    method: 'POST', body: 'name=' + 'a'.repeat(100000),
    headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
  });
  assert.equal(big.status, 413);
  // No request line at all: the connection is closed without an answer.
  assert.equal(await raw('GARBAGE\r\n\r\n'), '');
  assert.match(await raw(`GET /${'a'.repeat(20000)} HTTP/1.1\r\nHost: x\r\n\r\n`), /^HTTP\/1\.1 414/);
  // A login posted from another site.
  const foreign = await fetchRaw('/login', {
    method: 'POST', body: `name=admin&password=${OWNER.password}`,
    headers: { 'Content-Type': 'application/x-www-form-urlencoded', Origin: 'https://evil.example' },
  });
  assert.equal(foreign.status, 403);
  // Many requests at once, three from each of 20 phones: every one answered with the same day.
  const many = await Promise.all(Array.from({ length: 60 },
    (_, i) => fetchRaw('/today', { cookie, from: `127.0.0.${2 + (i % 20)}` })));
  for (const res of many) {
    assert.equal(res.status, 200);
    assert.match(res.body, /222\.50/);
  }
  assert.equal(await digest(), books, 'the books are as they were');
});

test('the program itself serves the page when it is switched on, before anyone logs in there', async () => {
  // The shop's folder once more, with the page switched on in its settings.
  const home = path.join(work, 'program');
  const setup = spawn(path.join(bin, 'jxc_phone_testshop'),
    ['--home', home, '--today', TODAY, '--setup-only'], { stdio: 'inherit' });
  assert.equal((await once(setup, 'exit'))[0], 0);
  const free = async () => {
    const s = net.createServer().listen(0, '127.0.0.1');
    await once(s, 'listening');
    const { port } = s.address();
    s.close();
    return port;
  };
  const port = await free();
  const local = await free();
  fs.appendFileSync(path.join(home, 'data', 'sys.ini'),
    `\n[phone]\nenabled=1\nport=${port}\naddress=127.0.0.1\nlocalport=${local}\n`);
  const program = spawn(path.join(bin, 'jxc'), ['--home', home],
    { stdio: 'ignore', env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' } });
  try {
    const page = await phone();
    const programBase = `https://127.0.0.1:${port}`;
    for (let i = 0; ; i++) {
      try { await page.goto(`${programBase}/login`); break; } catch (e) {
        if (i > 100) throw e;
        await new Promise((r) => setTimeout(r, 100));
      }
    }
    await login(page, OWNER, programBase);
    assert.equal(new URL(page.url()).pathname, '/today');
    assert.equal(await page.$eval('.brand', (e) => e.textContent), '兴隆五金店');
    const cookies = await page.cookies();
    const session = cookies.find((c) => c.name === 'jxc_session');
    assert.ok(session.httpOnly && session.secure && session.sameSite === 'Strict', JSON.stringify(session));
    // The plain listener answers on the loopback address only, and its cookie is not Secure.
    const plain = await phone();
    await login(plain, OWNER, `http://127.0.0.1:${local}`);
    const plainSession = (await plain.cookies()).find((c) => c.name === 'jxc_session');
    assert.ok(plainSession.httpOnly && !plainSession.secure && plainSession.sameSite === 'Strict');
    await page.close();
    await plain.close();
  } finally {
    program.kill('SIGTERM');
    await once(program, 'exit');
  }
});
