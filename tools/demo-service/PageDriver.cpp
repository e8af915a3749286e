#include "PageDriver.h"

#include <chrono>

#include "Escape.h"

bool CPageDriver::IsPageName(const std::string& strPage) {
  return !strPage.empty() && strPage.size() <= 32 &&
         strPage.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-") == std::string::npos;
}

void CPageDriver::Push(const std::string& strPage, const std::string& strScript) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queues[strPage].push_back(strScript);
  }
  m_queued.notify_all();
}

std::string CPageDriver::Take(const std::string& strPage, int nWaitMs, double dLoad) {
  std::unique_lock<std::mutex> lock(m_mutex);
  double& dNewest = m_newestLoad[strPage];
  if (dLoad > dNewest) dNewest = dLoad;
  auto hasScript = [&] {
    auto it = m_queues.find(strPage);
    return dLoad >= m_newestLoad[strPage] && it != m_queues.end() && !it->second.empty();
  };
  if (!m_queued.wait_for(lock, std::chrono::milliseconds(nWaitMs), hasScript)) return std::string();
  std::deque<std::string>& queue = m_queues[strPage];
  std::string strScript = std::move(queue.front());
  queue.pop_front();
  return strScript;
}

void CPageDriver::Announce(const std::string& strPage, double dLoad) {
  std::lock_guard<std::mutex> lock(m_mutex);
  double& dNewest = m_newestLoad[strPage];
  if (dLoad > dNewest) dNewest = dLoad;
}

size_t CPageDriver::Pending() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  size_t n = 0;
  for (const auto& entry : m_queues) n += entry.second.size();
  return n;
}

void CPageDriver::Release(const std::string& strName) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_released[strName] = true;
  }
  m_queued.notify_all();
}

bool CPageDriver::WaitForRelease(const std::string& strName, int nLimitMs) {
  std::unique_lock<std::mutex> lock(m_mutex);
  return m_queued.wait_for(lock, std::chrono::milliseconds(nLimitMs), [&] { return m_released[strName]; });
}

std::string PageDriverScript(bool bDrive, const std::string& strPage) {
  if (!bDrive) return std::string();
  // Short holds on the service side: a page that navigates away while asking loses at most
  // the answer in flight, and tests queue their scripts only after the page said "ready".
  return FillTemplate(R"JS(
(function () {
  'use strict';
  var page = {{PAGE}};
  // This load's mark: the service hands scripts only to the newest load of the page.
  var path = '/api/drive?page=' + page + '&load=' + performance.timeOrigin;
  function report(kind, detail) {
    return fetch('/api/event', { method: 'POST', headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ kind: kind, detail: String(detail) }) }).catch(function () {});
  }
  window.zqDriveReport = report;
  // Only a page that is drawn asks (a browser draws animation frames only while its view is
  // on the screen): a copy of the page in a hidden browser must not take the scripts meant
  // for the one the player sees.
  function ask() { requestAnimationFrame(askNow); }
  function askNow() {
    fetch(path).then(function (r) { return r.text(); }).then(function (script) {
      if (script) {
        try { (0, eval)(script); } catch (e) { report('drive-error', page + ' ' + e.message); }
      }
      ask();
    }, function () { setTimeout(ask, 200); });
  }
  // The page's size and visibility tell a person reading the events which window showed it.
  function start() {
    // Known to the service as the newest load before anyone hears it is ready.
    fetch(path + '&announce=1').then(function () {}, function () {}).then(function () {
      return report('ready', page + ' ' + location.host + ' ' + innerWidth + 'x' + innerHeight + ' ' +
                    document.visibilityState);
    }).then(ask);
  }
  if (document.readyState === 'complete') start(); else window.addEventListener('load', start);
})();
)JS",
                      {{"PAGE", JsonQuote(strPage)}});
}
