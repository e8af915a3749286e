// The login page the client's borderless login window shows. It asks the service for a uid
// and token, reports them to the client through the script bridge, then walks to the play
// entry - the navigation the client watches for to open its main window.
#include "Escape.h"
#include "Pages.h"

namespace {

constexpr const char* kLoginHead = R"HTML(<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{{GAME_NAME}} - 登录</title>
<style>)HTML";

constexpr const char* kLoginBody = R"HTML(
body { overflow: hidden; display: flex; align-items: center; justify-content: center;
  min-height: 100vh; user-select: none; }
.mountains { position: fixed; left: 0; bottom: 0; width: 100%; height: 45vh; pointer-events: none; }
.moon { position: fixed; top: 9vh; right: 14vw; width: 90px; height: 90px; border-radius: 50%;
  background: radial-gradient(circle at 40% 40%, #fff7dc, #f4dc94 55%, rgba(244, 220, 148, 0) 72%);
  filter: blur(0.3px); opacity: 0.85; }
.login { position: relative; display: flex; gap: 40px; align-items: center; padding: 24px; }
.brand { text-align: center; }
.brand .name { font-size: 56px; letter-spacing: 0.3em; margin: 0 0 8px; font-weight: 700;
  background: linear-gradient(180deg, #fff3c9, #d9b45a 55%, #8f6a22);
  -webkit-background-clip: text; background-clip: text; color: transparent;
  text-shadow: none; filter: drop-shadow(0 0 10px rgba(217, 180, 90, 0.45)); }
.brand .motto { color: var(--ink-dim); letter-spacing: 0.5em; font-size: 14px; }
.card { width: 320px; margin: 0; }
.card h2 { margin: 0 0 16px; font-size: 18px; text-align: center; }
label { display: block; font-size: 13px; color: var(--ink-dim); margin: 12px 0 6px; }
input[type=text], input[type=password] { width: 100%; padding: 10px 12px; font-size: 15px;
  color: var(--ink); background: rgba(6, 16, 31, 0.75); border: 1px solid rgba(217, 180, 90, 0.4);
  border-radius: 6px; outline: none; }
input:focus { border-color: var(--gold-light); box-shadow: 0 0 8px rgba(244, 220, 148, 0.35); }
.row { display: flex; justify-content: space-between; align-items: center; margin: 12px 0 0;
  font-size: 13px; color: var(--ink-dim); }
.row label { display: inline; margin: 0; }
#submit { width: 100%; margin-top: 18px; padding: 11px; font-size: 16px; letter-spacing: 0.4em; }
#submit[disabled] { filter: grayscale(0.6); cursor: wait; }
#error { color: var(--danger); font-size: 13px; margin: 12px 0 0; min-height: 1em; }
#note { color: var(--gold-light); font-size: 12px; margin: 12px 0 0; line-height: 1.6; }
.from { position: fixed; bottom: 8px; right: 12px; font-size: 11px; color: var(--ink-dim);
  opacity: 0.6; }
@media (max-width: 720px) { .login { flex-direction: column; gap: 12px; }
  .brand .name { font-size: 40px; } }
</style>
</head>
<body>
<div class="moon"></div>
<svg class="mountains" viewBox="0 0 1200 400" preserveAspectRatio="none" aria-hidden="true">
  <path d="M0 260 L120 170 L210 220 L330 110 L450 210 L560 150 L680 240 L800 120 L930 200
           L1040 140 L1200 230 L1200 400 L0 400 Z" fill="#0d2748" opacity="0.85"/>
  <path d="M0 320 L150 250 L260 300 L400 220 L520 290 L660 240 L780 310 L900 250 L1050 300
           L1200 260 L1200 400 L0 400 Z" fill="#081a31"/>
  <path d="M0 360 Q300 330 600 355 T1200 350 L1200 400 L0 400 Z" fill="#050d1a"/>
</svg>
<div class="login">
  <div class="brand">
    <h1 class="name">{{GAME_NAME}}</h1>
    <div class="motto">御剑乘风 · 问道苍岚</div>
  </div>
  <form class="card" id="login-form" method="post" action="/api/login" autocomplete="off">
    <h2>账号登录</h2>
    <label for="account">账号</label>
    <input type="text" id="account" name="account" maxlength="64" placeholder="请输入账号">
    <label for="password">密码</label>
    <input type="password" id="password" name="password" maxlength="64" placeholder="请输入密码">
    <div class="row">
      <span><input type="checkbox" id="remember"> <label for="remember">记住账号</label></span>
      <span>任意账号密码皆可进入</span>
    </div>
    <button type="submit" class="btn" id="submit">进入游戏</button>
    <p id="error" role="alert"></p>
    <p id="note" hidden>未检测到客户端接口 JsCallWindowsClient：这里是普通浏览器，登录结果不会交给客户端，登录后将直接进入游戏页。</p>
  </form>
</div>
<div class="from">渠道 {{FROM}}</div>
<script>
(function () {
  'use strict';
  var form = document.getElementById('login-form');
  var account = document.getElementById('account');
  var password = document.getElementById('password');
  var remember = document.getElementById('remember');
  var errorLine = document.getElementById('error');
  var note = document.getElementById('note');
  var submit = document.getElementById('submit');
  var query = new URLSearchParams(location.search);

  function hasClient() { return typeof window.JsCallWindowsClient === 'function'; }
  function showError(text) { errorLine.textContent = text; }
  function busy(on) {
    submit.disabled = on;
    submit.textContent = on ? '登录中…' : '进入游戏';
  }

  try {
    var saved = localStorage.getItem('zq-demo-account');
    if (saved) { account.value = saved; remember.checked = true; password.focus(); }
    else { account.focus(); }
  } catch (e) { account.focus(); }
  // The client injects the bridge when the page's script context is created; a plain browser
  // never has it, so say so before the player tries.
  note.hidden = hasClient();
  window.addEventListener('load', function () { note.hidden = hasClient(); });

  form.addEventListener('submit', function (event) {
    event.preventDefault();
    var name = account.value.trim();
    if (!name) { showError('请输入账号'); account.focus(); return; }
    if (!password.value) { showError('请输入密码'); password.focus(); return; }
    showError('');
    busy(true);
    fetch('/api/login', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ account: name, password: password.value,
                             from: query.get('from') || '', filename: query.get('filename') || '' })
    }).then(function (response) {
      return response.json().catch(function () { return {}; }).then(function (data) {
        if (!response.ok || !data.ok) throw new Error(data.error || ('登录失败（' + response.status + '）'));
        return data;
      });
    }).then(function (data) {
      try {
        if (remember.checked) localStorage.setItem('zq-demo-account', name);
        else localStorage.removeItem('zq-demo-account');
      } catch (e) { /* storage may be off; remembering is only a convenience */ }
      var playUrl = '/webgameapi/index/?uid=' + encodeURIComponent(data.uid) + '&server=1';
      if (hasClient()) {
        try { window.JsCallWindowsClient('LoginSucc', data.account, data.uid, data.token); }
        catch (e) { showError('客户端接口调用失败：' + e.message); }
        location.href = playUrl;
      } else {
        note.hidden = false;
        note.textContent = '登录成功（uid ' + data.uid + '）。未检测到客户端接口 JsCallWindowsClient，2 秒后直接进入游戏页。';
        setTimeout(function () { location.href = playUrl; }, 2000);
      }
    }).catch(function (e) {
      showError(e && e.message && e.message !== 'Failed to fetch' ? e.message : '网络异常，请稍后再试');
      busy(false);
    });
  });
})();
</script>
{{HOLD}}<script>{{DRIVER}}</script>
{{AGAIN}}
</body>
</html>
)HTML";

}  // namespace

// Not tied to animation frames, unlike the driver: it runs in a hidden browser too. Only a
// released hold walks on; a hold that ran out is no login.
static std::string AgainScript(const std::string& strName) {
  if (strName.empty()) return std::string();
  return FillTemplate(R"JS(<script>
(function () {
  var name = {{NAME}};
  fetch('/api/hold?name=' + encodeURIComponent(name) + '&check=1').then(function (r) { return r.text(); })
    .then(function (state) {
      if (state !== 'released') return;
      return fetch('/api/event', { method: 'POST', headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ kind: 'again', detail: name + ' ' + document.visibilityState }) })
        .then(function () { location.href = '/webgameapi/index/?uid=&server=1'; });
    }, function () {});
})();
</script>
)JS",
                      {{"NAME", JsonQuote(strName)}});
}

std::string LoginPageHtml(const std::string& strGameName, const std::string& strFrom,
                          const std::string& strDriver, const std::string& strHold, const std::string& strAgain) {
  const std::string strName = strGameName.empty() ? "苍岚剑途" : strGameName;
  std::string page = kLoginHead;
  page += ThemeCss();
  page += kLoginBody;
  return FillTemplate(page, {{"GAME_NAME", HtmlEscape(strName)},
                             {"FROM", HtmlEscape(strFrom.empty() ? "-" : strFrom)},
                             {"DRIVER", strDriver},
                             {"AGAIN", AgainScript(strAgain)},
                             {"HOLD", strHold.empty() ? std::string()
                                                      : "<img alt=\"\" style=\"display:none\" src=\"/api/hold?name=" +
                                                            HtmlEscape(PercentEncode(strHold)) + "\">\n"}});
}
