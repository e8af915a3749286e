// The little game on the play entry, "御剑集灵": the player rides a flying sword through
// the night sky, gathering spirit orbs and dodging demon fire. It gives the main window a
// real, animated page to run, with keyboard and mouse input, so a person can judge focus,
// redrawing and input handling of the client the way a player would.
#include "Pages.h"

namespace {

constexpr const char* kSwordGame = R"JS(
(function () {
  'use strict';
  var canvas = document.getElementById('game');
  var ctx = canvas.getContext('2d');
  var W = 0, H = 0;
  var REALMS = ['炼气', '筑基', '金丹', '元婴', '化神', '渡劫', '飞升'];
  var keys = {};
  var pointer = null;           // steering target while the mouse drives
  var state = 'ready';          // ready | playing | paused | over
  var player, orbs, hazards, sparks, stars, clouds, ridges;
  var score = 0, lives = 3, hurtUntil = 0, spawnClock = 0, hazardClock = 0, elapsed = 0;
  var best = 0;
  try { best = parseInt(localStorage.getItem('zq-demo-best') || '0', 10) || 0; } catch (e) { best = 0; }

  function resize() {
    var ratio = window.devicePixelRatio || 1;
    var box = canvas.parentElement.getBoundingClientRect();
    W = Math.max(320, Math.floor(box.width));
    H = Math.max(240, Math.floor(box.height));
    canvas.width = Math.floor(W * ratio);
    canvas.height = Math.floor(H * ratio);
    canvas.style.width = W + 'px';
    canvas.style.height = H + 'px';
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
    if (player) { player.x = Math.min(player.x, W - 40); player.y = Math.min(player.y, H - 30); }
  }

  function rand(a, b) { return a + Math.random() * (b - a); }
  function realm() { return REALMS[Math.min(REALMS.length - 1, Math.floor(score / 25))]; }
  function speed() { return 1 + Math.min(2.5, score / 60); }

  function makeScenery() {
    stars = []; clouds = []; ridges = [];
    for (var i = 0; i < 120; i++) stars.push({ x: rand(0, 1), y: rand(0, 0.7), r: rand(0.4, 1.6), t: rand(0, 6.3) });
    for (var j = 0; j < 7; j++) clouds.push({ x: rand(0, 1.2), y: rand(0.1, 0.85), w: rand(120, 260), s: rand(0.02, 0.06) });
    for (var k = 0; k < 24; k++) ridges.push(rand(0.55, 0.85));
  }

  function reset() {
    player = { x: W * 0.22, y: H * 0.5, vx: 0, vy: 0, tilt: 0 };
    orbs = []; hazards = []; sparks = [];
    score = 0; lives = 3; hurtUntil = 0; spawnClock = 0; hazardClock = 1.5; elapsed = 0;
  }

  function spawnOrb() {
    var roll = Math.random();
    var kind = roll < 0.08 ? 'life' : roll < 0.28 ? 'gold' : 'azure';
    orbs.push({ x: W + 20, y: rand(40, H - 40), r: kind === 'azure' ? 9 : 11, kind: kind,
                phase: rand(0, 6.3), v: rand(110, 170) });
  }
  function spawnHazard() {
    hazards.push({ x: W + 30, y: rand(40, H - 40), r: rand(14, 22), v: rand(150, 220), phase: rand(0, 6.3) });
  }
  function burst(x, y, color, n) {
    for (var i = 0; i < n; i++) {
      var a = rand(0, Math.PI * 2), s = rand(40, 180);
      sparks.push({ x: x, y: y, vx: Math.cos(a) * s, vy: Math.sin(a) * s, life: rand(0.4, 0.9), color: color });
    }
  }

  function finish() {
    state = 'over';
    if (score > best) { best = score; try { localStorage.setItem('zq-demo-best', String(best)); } catch (e) { /* best score is a nicety */ } }
    if (window.zqReportScore) window.zqReportScore(score, realm());
  }

  function update(dt, now) {
    elapsed += dt;
    var ax = 0, ay = 0, accel = 1400;
    if (keys.ArrowLeft || keys.KeyA) ax -= 1;
    if (keys.ArrowRight || keys.KeyD) ax += 1;
    if (keys.ArrowUp || keys.KeyW) ay -= 1;
    if (keys.ArrowDown || keys.KeyS) ay += 1;
    if (ax || ay) {
      player.vx += ax * accel * dt; player.vy += ay * accel * dt;
    } else if (pointer) {
      // Seek the pointer at a speed that falls off near it, so the sword settles instead of
      // circling the cursor.
      var blend = Math.min(1, 8 * dt);
      player.vx += (Math.max(-700, Math.min(700, (pointer.x - player.x) * 6)) - player.vx) * blend;
      player.vy += (Math.max(-700, Math.min(700, (pointer.y - player.y) * 6)) - player.vy) * blend;
    }
    var drag = Math.pow(0.02, dt);
    player.vx *= drag; player.vy *= drag;
    player.x = Math.max(30, Math.min(W - 40, player.x + player.vx * dt));
    player.y = Math.max(24, Math.min(H - 24, player.y + player.vy * dt));
    player.tilt = Math.max(-0.35, Math.min(0.35, player.vy / 900));
    if (Math.random() < 0.9) sparks.push({ x: player.x - 34, y: player.y + 6 + rand(-2, 2), vx: rand(-160, -90),
                                           vy: rand(-15, 15), life: rand(0.2, 0.45), color: '#9fd3ff' });

    spawnClock -= dt; hazardClock -= dt;
    if (spawnClock <= 0) { spawnOrb(); spawnClock = rand(0.35, 0.8) / speed(); }
    if (hazardClock <= 0) { spawnHazard(); hazardClock = rand(1.0, 2.0) / speed(); }

    var k = speed();
    orbs.forEach(function (o) { o.x -= o.v * k * dt; o.y += Math.sin(now / 400 + o.phase) * 20 * dt; });
    hazards.forEach(function (h) { h.x -= h.v * k * dt; h.y += Math.cos(now / 300 + h.phase) * 35 * dt; });

    orbs = orbs.filter(function (o) {
      var dx = o.x - player.x, dy = o.y - player.y;
      if (dx * dx + dy * dy < (o.r + 22) * (o.r + 22)) {
        if (o.kind === 'life') { lives = Math.min(5, lives + 1); burst(o.x, o.y, '#ff9ad5', 18); }
        else { score += o.kind === 'gold' ? 5 : 1; burst(o.x, o.y, o.kind === 'gold' ? '#f4dc94' : '#8fd0ff', 14); }
        return false;
      }
      return o.x > -30;
    });
    hazards = hazards.filter(function (h) {
      var dx = h.x - player.x, dy = h.y - player.y;
      if (now > hurtUntil && dx * dx + dy * dy < (h.r + 16) * (h.r + 16)) {
        lives -= 1; hurtUntil = now + 1500; burst(player.x, player.y, '#ff6a4a', 26);
        if (lives <= 0) finish();
        return false;
      }
      return h.x > -40;
    });
    sparks = sparks.filter(function (s) {
      s.life -= dt; s.x += s.vx * dt; s.y += s.vy * dt; s.vx *= 0.96; s.vy *= 0.96;
      return s.life > 0;
    });
  }

  function drawSky(now) {
    var g = ctx.createLinearGradient(0, 0, 0, H);
    g.addColorStop(0, '#050d1c'); g.addColorStop(0.55, '#0e2a52'); g.addColorStop(1, '#1b4c7d');
    ctx.fillStyle = g; ctx.fillRect(0, 0, W, H);
    stars.forEach(function (s) {
      ctx.globalAlpha = 0.45 + 0.45 * Math.sin(now / 700 + s.t);
      ctx.fillStyle = '#e9f2ff';
      ctx.beginPath(); ctx.arc(s.x * W, s.y * H, s.r, 0, Math.PI * 2); ctx.fill();
    });
    ctx.globalAlpha = 1;
    // The ridge line scrolls by whole peaks, reusing the heights round the ring.
    var step = W / 8, travelled = elapsed * 25;
    var first = Math.floor(travelled / step), shift = travelled % step;
    ctx.fillStyle = '#0a1f3c';
    ctx.beginPath(); ctx.moveTo(0, H);
    for (var i = 0; i <= 9; i++) ctx.lineTo(i * step - shift, ridges[(first + i) % ridges.length] * H);
    ctx.lineTo(W, H); ctx.closePath(); ctx.fill();
    clouds.forEach(function (c) {
      c.x -= c.s * (state === 'playing' ? speed() : 0.3) / 60;
      if (c.x < -0.3) { c.x = 1.1; c.y = rand(0.1, 0.85); }
      var cx = c.x * W, cy = c.y * H;
      var cg = ctx.createRadialGradient(cx, cy, 0, cx, cy, c.w / 2);
      cg.addColorStop(0, 'rgba(190, 215, 245, 0.16)'); cg.addColorStop(1, 'rgba(190, 215, 245, 0)');
      ctx.fillStyle = cg; ctx.beginPath(); ctx.ellipse(cx, cy, c.w / 2, c.w / 6, 0, 0, Math.PI * 2); ctx.fill();
    });
  }

  function drawOrb(o, now) {
    var colors = { azure: ['#e6f6ff', '#57b6ff'], gold: ['#fff6d6', '#e0a93a'], life: ['#ffe6f4', '#ff6fb5'] }[o.kind];
    var pulse = 1 + 0.12 * Math.sin(now / 150 + o.phase);
    var g = ctx.createRadialGradient(o.x, o.y, 0, o.x, o.y, o.r * 2.2 * pulse);
    g.addColorStop(0, colors[0]); g.addColorStop(0.35, colors[1]); g.addColorStop(1, 'rgba(0,0,0,0)');
    ctx.fillStyle = g; ctx.beginPath(); ctx.arc(o.x, o.y, o.r * 2.2 * pulse, 0, Math.PI * 2); ctx.fill();
  }

  function drawHazard(h, now) {
    var g = ctx.createRadialGradient(h.x, h.y, 0, h.x, h.y, h.r * 1.6);
    g.addColorStop(0, '#2a0608'); g.addColorStop(0.5, '#a3241a'); g.addColorStop(1, 'rgba(120, 20, 10, 0)');
    ctx.fillStyle = g;
    ctx.beginPath();
    for (var i = 0; i <= 12; i++) {
      var a = i / 12 * Math.PI * 2, rr = h.r * (1.2 + 0.3 * Math.sin(now / 90 + i * 1.7 + h.phase));
      ctx.lineTo(h.x + Math.cos(a) * rr, h.y + Math.sin(a) * rr);
    }
    ctx.fill();
  }

  function drawPlayer(now) {
    if (now < hurtUntil && Math.floor(now / 100) % 2 === 0) return;
    ctx.save();
    ctx.translate(player.x, player.y); ctx.rotate(player.tilt);
    var blade = ctx.createLinearGradient(-40, 0, 40, 0);
    blade.addColorStop(0, '#6d8fb5'); blade.addColorStop(0.6, '#eef6ff'); blade.addColorStop(1, '#ffffff');
    ctx.shadowColor = '#8fd0ff'; ctx.shadowBlur = 14;
    ctx.fillStyle = blade;
    ctx.beginPath(); ctx.moveTo(-36, 4); ctx.lineTo(34, 6); ctx.lineTo(44, 8); ctx.lineTo(34, 10); ctx.lineTo(-36, 10); ctx.closePath(); ctx.fill();
    ctx.shadowBlur = 0;
    ctx.fillStyle = '#d9b45a'; ctx.fillRect(-42, 3, 7, 9);
    ctx.fillStyle = '#1f5a99';
    ctx.beginPath(); ctx.moveTo(-10, 4); ctx.lineTo(10, 4); ctx.lineTo(4, -22); ctx.lineTo(-4, -22); ctx.closePath(); ctx.fill();
    ctx.strokeStyle = '#f4dc94'; ctx.lineWidth = 2;
    ctx.beginPath(); ctx.moveTo(-2, -12); ctx.quadraticCurveTo(-22, -10 + Math.sin(now / 120) * 4, -30, -4); ctx.stroke();
    ctx.fillStyle = '#f6e2c8'; ctx.beginPath(); ctx.arc(0, -28, 6, 0, Math.PI * 2); ctx.fill();
    ctx.fillStyle = '#111'; ctx.beginPath(); ctx.arc(0, -32, 4, Math.PI, 0); ctx.fill();
    ctx.restore();
  }

  function drawHud() {
    ctx.fillStyle = 'rgba(6, 16, 31, 0.55)'; ctx.fillRect(10, 10, 230, 58);
    ctx.strokeStyle = 'rgba(217, 180, 90, 0.7)'; ctx.strokeRect(10.5, 10.5, 229, 57);
    ctx.fillStyle = '#f4dc94'; ctx.font = '16px sans-serif'; ctx.textBaseline = 'top';
    ctx.fillText('灵气 ' + score + '   境界 ' + realm(), 20, 18);
    ctx.fillStyle = '#ff8fc8';
    ctx.fillText('命 ' + '♥'.repeat(Math.max(0, lives)) + '   最佳 ' + best, 20, 42);
  }

  function drawBanner(title, line) {
    ctx.fillStyle = 'rgba(4, 10, 22, 0.6)'; ctx.fillRect(0, H / 2 - 70, W, 140);
    ctx.textAlign = 'center'; ctx.textBaseline = 'middle';
    ctx.fillStyle = '#f4dc94'; ctx.font = 'bold 34px sans-serif'; ctx.fillText(title, W / 2, H / 2 - 22);
    ctx.fillStyle = '#cfe0f5'; ctx.font = '16px sans-serif'; ctx.fillText(line, W / 2, H / 2 + 24);
    ctx.textAlign = 'left';
  }

  var last = 0;
  function frame(now) {
    var dt = Math.min(0.05, (now - (last || now)) / 1000);
    last = now;
    if (state === 'playing') update(dt, now);
    drawSky(now);
    orbs.forEach(function (o) { drawOrb(o, now); });
    hazards.forEach(function (h) { drawHazard(h, now); });
    sparks.forEach(function (s) {
      ctx.globalAlpha = Math.max(0, Math.min(1, s.life * 2)); ctx.fillStyle = s.color;
      ctx.fillRect(s.x - 1.5, s.y - 1.5, 3, 3);
    });
    ctx.globalAlpha = 1;
    drawPlayer(now);
    drawHud();
    if (state === 'ready') drawBanner('御剑集灵', '方向键 / WASD 或鼠标御剑，收集灵珠，避开魔焰 · 空格或点击开始');
    if (state === 'paused') drawBanner('调息中', '按 P 或空格继续');
    if (state === 'over') drawBanner('道心受损 · 灵气 ' + score, '境界 ' + realm() + ' · 空格或点击重新来过');
    requestAnimationFrame(frame);
  }

  function startOrToggle() {
    if (state === 'ready' || state === 'over') { reset(); state = 'playing'; }
    else if (state === 'playing') state = 'paused';
    else if (state === 'paused') state = 'playing';
  }
  function ownsKeys(event) {
    var tag = event.target && event.target.tagName;
    return tag !== 'INPUT' && tag !== 'TEXTAREA' && tag !== 'BUTTON' && tag !== 'A' && tag !== 'SELECT';
  }

  window.addEventListener('keydown', function (event) {
    if (!ownsKeys(event)) return;
    keys[event.code] = true;
    if (/^Arrow/.test(event.code) || event.code === 'Space') event.preventDefault();
    if (event.code === 'Space' || event.code === 'Enter') startOrToggle();
    if (event.code === 'KeyP' && (state === 'playing' || state === 'paused')) startOrToggle();
    pointer = null;
  });
  window.addEventListener('keyup', function (event) { keys[event.code] = false; });
  window.addEventListener('blur', function () { keys = {}; if (state === 'playing') state = 'paused'; });
  canvas.addEventListener('mousemove', function (event) {
    var box = canvas.getBoundingClientRect();
    pointer = { x: event.clientX - box.left, y: event.clientY - box.top };
  });
  canvas.addEventListener('mouseleave', function () { pointer = null; });
  canvas.addEventListener('mousedown', function () { canvas.focus(); if (state !== 'playing') startOrToggle(); });
  document.addEventListener('visibilitychange', function () { if (document.hidden && state === 'playing') state = 'paused'; });
  window.addEventListener('resize', resize);

  // For tests and the curious: the game's state, read-only.
  window.zqGame = { get state() { return state; }, get score() { return score; }, get lives() { return lives; } };

  resize();
  makeScenery();
  reset();
  requestAnimationFrame(frame);
})();
)JS";

}  // namespace

const char* SwordGameScript() { return kSwordGame; }
