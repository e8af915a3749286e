// The pages bench_client serves, at the paths the client asks for when its service origin is
// the bench's server: the login page, which reports its onload and goes on to the play entry
// (after LoginSucc where the client's bridge is there), and the game page, which reports its
// onload, draws a 640x360 canvas in a requestAnimationFrame loop for two seconds and reports
// the frames and the longest gap, and then, where the bridge is there, times the client's
// answers to a GetMac sent every 10 ms. Every report is a POST to /bench/report; the server
// notes the time it receives it, so that all three sides are timed by one clock.
#pragma once

constexpr char kLoginPath[] = "/client/index/qlzt/";
constexpr char kPlayPath[] = "/webgameapi/index/";
constexpr char kHeartbeatPath[] = "/micro/heartbeat/h";

// How long the game page waits after its onload before it starts timing frames (the window
// has only just been shown, and the first frames pay for it on every side), and how long it
// keeps sending GetMac.
constexpr int kRafSettleMs = 500;
constexpr int kRafMs = 2000;
constexpr int kStallMs = 3000;

constexpr char kReportScript[] = R"JS(
function report(what, fields) {
  return fetch('/bench/report?what=' + what + (fields ? '&' + fields : ''), {method: 'POST'});
}
function hasClient() { return typeof window.JsCallWindowsClient === 'function'; }
)JS";

constexpr char kLoginPage[] = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"><title>login</title></head>
<body style="margin:0;background:#1d2b3a;color:#eee;font:14px sans-serif">
<div style="margin:200px auto;width:320px"><p>account</p><input><p>password</p><input type="password">
<p><button>login</button></p></div>
<script>@REPORT@
window.addEventListener('load', function () {
  // Once per browser: the client's login window steps back to this page after handing the
  // play entry to the main window, and must then stay here.
  if (sessionStorage.getItem('bench-went')) return;
  sessionStorage.setItem('bench-went', '1');
  function go() {
    if (hasClient()) window.JsCallWindowsClient('LoginSucc', 'bench', 'uid1', 'token1');
    location.href = '/webgameapi/index/?uid=uid1';
  }
  report('login-onload').then(go, go);
});
</script></body></html>)HTML";

constexpr char kGamePage[] = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"><title>game</title></head>
<body style="margin:0;background:#000">
<canvas id="c" width="640" height="360"></canvas>
<script>@REPORT@
var canvas = document.getElementById('c'), g = canvas.getContext('2d');
function draw(t) {
  g.fillStyle = '#102030';
  g.fillRect(0, 0, 640, 360);
  for (var i = 0; i < 60; ++i) {
    var x = (t / 4 + i * 37) % 640, y = (i * 53 + t / 9) % 360;
    g.fillStyle = 'hsl(' + ((i * 6 + t / 20) % 360) + ',70%,55%)';
    g.fillRect(x, y, 24, 24);
  }
  g.fillStyle = '#fff';
  g.font = '20px sans-serif';
  g.fillText('frame ' + Math.round(t), 10, 30);
}
function stall() {
  var answers = [], start = performance.now(), lastTick = start, tick = 0;
  window.ReturnMac = function () { answers.push(performance.now()); };
  // The page's own timer: late by as much as the answers are, the stall was the web
  // process's (or the machine's), not the client's loop.
  var timer = setInterval(function () {
    var now = performance.now();
    tick = Math.max(tick, now - lastTick);
    lastTick = now;
    window.JsCallWindowsClient('GetMac', 'stall');
  }, 10);
  setTimeout(function () {
    clearInterval(timer);
    var end = performance.now(), last = start, gap = 0;
    for (var i = 0; i < answers.length; ++i) { gap = Math.max(gap, answers[i] - last); last = answers[i]; }
    // An answer that never came counts up to the end: a loop stuck for good is the worst stall.
    gap = Math.max(gap, end - last);
    report('stall', 'gap=' + gap.toFixed(1) + '&tick=' + tick.toFixed(1) + '&answers=' + answers.length);
  }, @STALL_MS@);
}
window.addEventListener('load', function () {
  // A hidden copy (the login window's browser, which may run the play entry before it steps
  // back) is not what the player waits for.
  report('game-onload', 'visible=' + (document.visibilityState === 'visible' ? 1 : 0));
  setTimeout(function () {
    var start = 0, last = 0, frames = 0, gap = 0;
    function frame(t) {
      if (!start) { start = t; last = t; }
      else { gap = Math.max(gap, t - last); last = t; ++frames; }
      draw(t);
      if (t - start < @RAF_MS@) { requestAnimationFrame(frame); return; }
      report('raf', 'frames=' + frames + '&ms=' + (t - start).toFixed(1) + '&gap=' + gap.toFixed(1));
      if (hasClient()) stall();
    }
    requestAnimationFrame(frame);
  }, @SETTLE_MS@);
});
</script></body></html>)HTML";
