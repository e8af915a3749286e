// The play entry the client's main window runs: the canvas game beside a panel that drives
// every page command of the script bridge, receives the client's call-backs, and reports
// each answer to the service so it is recorded and, for the process list, deciphered.
#include "Escape.h"
#include "Pages.h"

namespace {

constexpr const char* kPlayHead = R"HTML(<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>苍岚剑途 - 游戏中</title>
<style>)HTML";

constexpr const char* kPlayBody = R"HTML(
body { display: flex; flex-direction: column; height: 100vh; overflow: hidden; }
header { display: flex; align-items: center; gap: 18px; padding: 6px 14px; font-size: 13px;
  background: linear-gradient(180deg, rgba(23, 64, 110, 0.9), rgba(6, 16, 31, 0.95));
  border-bottom: 1px solid rgba(217, 180, 90, 0.6); }
header .title { color: var(--gold-light); font-size: 16px; letter-spacing: 0.2em; }
header .who { color: var(--ink-dim); }
header .who b { color: var(--ink); font-weight: 500; }
main { flex: 1; display: flex; min-height: 0; }
#stage { flex: 1; position: relative; min-width: 0; }
#game { display: block; outline: none; }
#panel { width: 300px; overflow-y: auto; padding: 10px 12px 16px; font-size: 13px;
  background: rgba(6, 16, 31, 0.88); border-left: 1px solid rgba(217, 180, 90, 0.45); }
#panel h3 { margin: 14px 0 6px; font-size: 13px; color: var(--gold); letter-spacing: 0.15em;
  border-bottom: 1px solid rgba(217, 180, 90, 0.25); padding-bottom: 3px; }
#panel .grid { display: grid; grid-template-columns: 1fr 1fr; gap: 6px; }
#panel .btn { padding: 6px 8px; font-size: 12px; text-align: center; }
#panel .value { margin: 6px 0 0; padding: 6px 8px; min-height: 1.5em; word-break: break-all;
  background: rgba(23, 64, 110, 0.35); border-radius: 4px; color: var(--ink); }
#processes { margin: 6px 0 0; padding-left: 18px; max-height: 140px; overflow-y: auto; }
#processes li { word-break: break-all; }
#log { list-style: none; margin: 0; padding: 0; max-height: 260px; overflow-y: auto; }
#log li { padding: 3px 0; border-bottom: 1px dashed rgba(159, 179, 204, 0.2); word-break: break-all; }
#log .time { color: var(--ink-dim); margin-right: 4px; }
#log .kind { color: var(--gold-light); margin-right: 4px; }
#bridge-missing { color: var(--danger); margin: 4px 0 0; }
</style>
</head>
<body>
<header>
  <span class="title">苍岚剑途</span>
  <span class="who">玩家 <b id="uid">{{UID_HTML}}</b></span>
  <span class="who">服务器 <b id="server">{{SERVER_HTML}}</b></span>
</header>
<main>
  <div id="stage"><canvas id="game" tabindex="0"></canvas></div>
  <aside id="panel">
    <p id="bridge-missing" hidden>未检测到客户端接口 JsCallWindowsClient（普通浏览器）：指令不会送达客户端。</p>
    <h3>客户端指令</h3>
    <div class="grid">
      <button class="btn" id="btn-pay">充值 PayUrl</button>
      <button class="btn" id="btn-token">刷新令牌 UpdateToken</button>
      <button class="btn" id="btn-mac">网卡 GetMac</button>
      <button class="btn" id="btn-process">进程 GetProcessList</button>
    </div>
    <div class="value" id="mac-value">MAC：—</div>
    <div class="value" id="token-value">令牌：—</div>
    <div class="value">进程目录（服务端解密）：<ol id="processes"></ol></div>
    <h3>窗口与链接</h3>
    <div class="grid">
      <button class="btn ghost" id="btn-open-inside">弹窗 · 站内</button>
      <button class="btn ghost" id="btn-open-outside">弹窗 · 站外</button>
      <a class="btn ghost" id="link-inside" target="_blank" href="/popup?from=link">新窗口链接 · 站内</a>
      <a class="btn ghost" id="link-outside" target="_blank" href="/outside?from=link">新窗口链接 · 站外</a>
      <a class="btn ghost" id="link-download" href="/download/canglan-guide.txt">下载 · 修行指南</a>
      <a class="btn ghost" id="link-status" target="_blank" href="/status">服务状态</a>
    </div>
    <h3>对话框</h3>
    <div class="grid">
      <button class="btn ghost" id="btn-confirm">确认框 confirm</button>
      <button class="btn ghost" id="btn-alert">提示框 alert</button>
      <button class="btn ghost" id="btn-prompt">输入框 prompt</button>
    </div>
    <div class="value" id="dialog-value">对话框结果：—</div>
    <h3>记录</h3>
    <ol id="log"></ol>
  </aside>
</main>
<script>
var ZQ_PAGE = { uid: {{UID_JS}}, server: {{SERVER_JS}}, payUrl: {{PAY_URL_JS}} };
(function () {
  'use strict';
  var logList = document.getElementById('log');
  function $(id) { return document.getElementById(id); }
  function hasClient() { return typeof window.JsCallWindowsClient === 'function'; }
  function log(kind, text) {
    var item = document.createElement('li');
    var time = document.createElement('span'); time.className = 'time';
    time.textContent = new Date().toLocaleTimeString();
    var badge = document.createElement('span'); badge.className = 'kind'; badge.textContent = kind;
    item.appendChild(time); item.appendChild(badge); item.appendChild(document.createTextNode(text));
    logList.insertBefore(item, logList.firstChild);
    while (logList.children.length > 80) logList.removeChild(logList.lastChild);
  }
  function post(path, body) {
    return fetch(path, { method: 'POST', headers: { 'Content-Type': 'application/json' },
                         body: JSON.stringify(body) }).then(function (r) { return r.json(); });
  }
  function event(kind, detail) {
    post('/api/event', { kind: kind, detail: String(detail) }).catch(function () {});
  }
  // Another name for this machine: the client treats it as outside its own sites while it
  // still reaches this service.
  function outsideOrigin() {
    var host = location.hostname === '127.0.0.1' ? 'localhost' : '127.0.0.1';
    return location.protocol + '//' + host + (location.port ? ':' + location.port : '');
  }
  $('link-outside').href = outsideOrigin() + '/outside?from=link';

  function callClient(command, value) {
    event('call', command + ' ' + value);
    if (!hasClient()) { log('缺失', '无 JsCallWindowsClient，未发送 ' + command); return undefined; }
    try {
      var result = window.JsCallWindowsClient(command, value);
      log('调用', command + '(' + value + ')' + (result === undefined ? '' : ' → ' + result));
      return result;
    } catch (e) {
      log('错误', command + ' 调用失败：' + e.message);
      return undefined;
    }
  }

  function answer(callback, command, value) {
    log('回传', callback + '(' + command + ', ' + value + ')');
    return post('/api/answer', { command: String(command), value: String(value), callback: callback })
      .catch(function (e) { log('错误', '回传记录失败：' + e.message); return {}; });
  }
  window.ReturnMac = function (command, value) {
    $('mac-value').textContent = 'MAC：' + value;
    answer('ReturnMac', command, value);
  };
  window.ReturnProcessList = function (command, value) {
    answer('ReturnProcessList', command, value).then(function (data) {
      var list = $('processes');
      list.textContent = '';
      (data.folders || []).forEach(function (folder) {
        var item = document.createElement('li'); item.textContent = folder; list.appendChild(item);
      });
      log('解密', '进程目录 ' + (data.folders || []).length + ' 个：' + (data.plain || '（空）'));
    });
  };

  $('btn-pay').onclick = function () { callClient('PayUrl', ZQ_PAGE.payUrl); };
  $('btn-token').onclick = function () {
    fetch('/api/token?uid=' + encodeURIComponent(ZQ_PAGE.uid)).then(function (r) { return r.json(); })
      .then(function (data) {
        $('token-value').textContent = '令牌：' + data.token;
        callClient('UpdateToken', data.token);
      }).catch(function (e) { log('错误', '取令牌失败：' + e.message); });
  };
  $('btn-mac').onclick = function () { callClient('GetMac', 'x'); };
  $('btn-process').onclick = function () { callClient('GetProcessList', 'x'); };
  $('btn-open-inside').onclick = function () {
    var w = window.open(location.origin + '/popup?from=window.open', '_blank');
    // No window back means the client kept it out of the page (system browser, or blocked).
    log('弹窗', '站内 window.open → ' + (w ? '已在新窗口打开' : '页面未得到窗口（交给系统浏览器或被拦截）'));
    event('popup', 'inside ' + (w ? 'window' : 'no window'));
  };
  $('btn-open-outside').onclick = function () {
    var w = window.open(outsideOrigin() + '/outside?from=window.open', '_blank');
    // No window back means the client kept it out of the page (system browser, or blocked).
    log('弹窗', '站外 window.open → ' + (w ? '已在新窗口打开' : '页面未得到窗口（交给系统浏览器或被拦截）'));
    event('popup', 'outside ' + (w ? 'window' : 'no window'));
  };
  $('btn-confirm').onclick = function () {
    var ok = window.confirm('确定要御剑飞往昆仑墟吗？');
    $('dialog-value').textContent = '对话框结果：confirm → ' + (ok ? '确定' : '取消');
    log('对话框', 'confirm → ' + ok);
    event('confirm', ok ? 'yes' : 'no');
  };
  $('btn-alert').onclick = function () {
    window.alert('灵脉异动，请道友小心。');
    $('dialog-value').textContent = '对话框结果：alert 已关闭';
    event('alert', 'closed');
  };
  $('btn-prompt').onclick = function () {
    var text = window.prompt('请为你的飞剑命名：', '青冥');
    $('dialog-value').textContent = '对话框结果：prompt → ' + (text === null ? '（取消）' : text);
    event('prompt', text === null ? '(cancelled)' : text);
  };
  window.zqReportScore = function (score, realm) {
    log('战绩', '灵气 ' + score + '，境界 ' + realm);
    event('score', score + ' ' + realm);
  };

  // Checked again once loaded, for a client that injects the bridge late.
  $('bridge-missing').hidden = hasClient();
  window.addEventListener('load', function () { $('bridge-missing').hidden = hasClient(); });
  log('进入', '玩家 ' + ZQ_PAGE.uid + ' 进入服务器 ' + ZQ_PAGE.server);
})();
</script>
<script>{{GAME_SCRIPT}}</script>
<script>{{DRIVER}}</script>
</body>
</html>
)HTML";

}  // namespace

std::string PlayPageHtml(const std::string& strUid, const std::string& strServer,
                         const std::string& strPayUrl, const std::string& strDriver) {
  std::string page = kPlayHead;
  page += ThemeCss();
  page += kPlayBody;
  return FillTemplate(page, {{"UID_HTML", HtmlEscape(strUid.empty() ? "-" : strUid)},
                             {"SERVER_HTML", HtmlEscape(strServer.empty() ? "-" : strServer)},
                             {"UID_JS", JsonQuote(strUid)},
                             {"SERVER_JS", JsonQuote(strServer)},
                             {"PAY_URL_JS", JsonQuote(strPayUrl)},
                             {"GAME_SCRIPT", SwordGameScript()},
                             {"DRIVER", strDriver}});
}
