/*
 * Passes a test's scripts and releases to a demo server held by pointer, and answers its questions
 * from snapshots of what that server recorded. Start must come before everything but Stop, since
 * the other methods use the pointer unchecked. The waits build on one another: page loads are
 * events, and events are counted anew at each poll.
 */
#include "DemoSession.h"

#include "Wait.h"

namespace e2e {

bool CDemoSession::Start() {
  SDemoOptions options;
  options.bDrive = true;
  m_pServer = std::make_unique<CDemoServer>(options);
  return m_pServer->Start(0);
}

void CDemoSession::Stop() {
  // The check lets a session that never started be stopped, as CGameSession's destructor may do.
  if (m_pServer) m_pServer->Stop();
}

std::string CDemoSession::Origin() const { return m_pServer->BaseUrl(); }

std::string CDemoSession::OtherOrigin() const {
  return "http://localhost:" + std::to_string(m_pServer->Port());
}

void CDemoSession::Drive(const std::string& strPage, const std::string& strScript) {
  m_pServer->Driver().Push(strPage, strScript);
}

void CDemoSession::Release(const std::string& strHold) { m_pServer->Driver().Release(strHold); }

SDemoSnapshot CDemoSession::Snapshot() const { return m_pServer->Recorder().Snapshot(); }

bool CDemoSession::WaitFor(const std::function<bool(const SDemoSnapshot&)>& condition) const {
  // Each poll takes a fresh snapshot; one taken beforehand would never change.
  return WaitUntil([&] { return condition(Snapshot()); });
}

size_t CDemoSession::CountEvents(const std::string& strKind, const std::string& strPart) const {
  size_t n = 0;
  // An empty strPart is found in every detail, so it counts all events of the kind.
  for (const SEventRecord& event : Snapshot().events)
    if (event.strKind == strKind && event.strDetail.find(strPart) != std::string::npos) ++n;
  return n;
}

bool CDemoSession::WaitForEvents(const std::string& strKind, const std::string& strPart,
                                 size_t nCount) const {
  return WaitUntil([&] { return CountEvents(strKind, strPart) >= nCount; });
}

bool CDemoSession::WaitForPageLoads(const std::string& strPage, size_t nCount) const {
  // The blank ends the page's name: "play " does not match a detail starting "player ".
  return WaitForEvents("ready", strPage + " ", nCount);
}

}  // namespace e2e
