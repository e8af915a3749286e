// Everything the demo service saw: logins, issued tokens, heartbeats, credentialed-link
// visits, the client's answers to page commands, page events, configuration fetches and
// downloads. httplib answers on several threads at once, so every member is behind one mutex
// and readers get a copy.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <random>
#include <string>
#include <vector>

struct SLoginRecord {
  std::string strTime, strAccount, strUid, strToken;
};
struct STokenRecord {
  std::string strTime, strUid, strToken;
};
struct SHeartbeatRecord {
  std::string strTime, strUid, strMac, strVersion, strQuery;
};
struct STokenLinkRecord {
  std::string strTime, strUid, strToken, strGoUrl, strQuery;
};
struct SAnswerRecord {
  std::string strTime, strCommand, strCallback, strValue;
  // Set for the process list only: the deciphered text and its folders.
  bool bProcessList = false;
  std::string strPlain;
  std::vector<std::string> folders;
};
struct SEventRecord {
  std::string strTime, strKind, strDetail;
};
struct SConfigRecord {
  std::string strTime, strVariant, strBase;
};

struct SDemoSnapshot {
  std::string strStarted;
  std::deque<SLoginRecord> logins;
  std::deque<STokenRecord> tokens;
  std::deque<SHeartbeatRecord> heartbeats;
  std::deque<STokenLinkRecord> tokenLinks;
  std::deque<SAnswerRecord> answers;
  std::deque<SEventRecord> events;
  std::deque<SConfigRecord> configFetches;
  size_t nDownloads = 0;
  // Requests for the play entry: one per game session a client started.
  size_t nPlayEntries = 0;
};

class CDemoRecorder {
 public:
  // A long session keeps at most this many entries of each kind; the oldest go first, so
  // a client left running overnight cannot grow the service without bound.
  static constexpr size_t kMaxEntries = 1000;

  CDemoRecorder();

  // A login: the uid is derived from the account, so the same player keeps the same uid
  // across logins and restarts; the token is fresh every time.
  SLoginRecord Login(const std::string& strAccount);
  // A fresh token for a player already in the game.
  STokenRecord IssueToken(const std::string& strUid);

  void AddHeartbeat(SHeartbeatRecord record);
  void AddTokenLink(STokenLinkRecord record);
  void AddAnswer(SAnswerRecord record);
  void AddEvent(SEventRecord record);
  void AddConfigFetch(SConfigRecord record);
  void CountDownload();
  void CountPlayEntry();

  SDemoSnapshot Snapshot() const;

  // UTC with milliseconds, e.g. "2024-05-01T12:00:00.123Z".
  static std::string Now();

 private:
  std::string NewTokenLocked();
  // Stamps a record with the time and appends it to its list, under the lock.
  template <class T, class List>
  void Stamp(List& list, T record);

  mutable std::mutex m_mutex;
  std::mt19937_64 m_rng;
  SDemoSnapshot m_data;
};

// Splits a deciphered process list at "|" and drops empty pieces (the list ends in one).
std::vector<std::string> SplitFolders(const std::string& strPlain);
