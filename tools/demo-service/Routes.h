// The service's routes, grouped by the site they stand in for.
#pragma once

#include <string>

class CDemoServer;
namespace httplib {
class Server;
}

// /api/...: the pages' own calls (login, token, answers, events) and the status report.
void InstallApiRoutes(httplib::Server& server, CDemoServer& demo);
// The micro-client service: configuration document, heartbeat, credentialed links.
void InstallMicroRoutes(httplib::Server& server, CDemoServer& demo);
// Login page, play entry, the plain sites, pop-ups, downloads, /status and the 404 page.
void InstallSiteRoutes(httplib::Server& server, CDemoServer& demo);

// Names accepted for the configuration document: "" (full), "empty", "missing", "partial",
// "nonhttp", "broken".
bool IsConfigVariant(const std::string& strVariant);
// The configuration document of a variant, with every address under strOrigin.
std::string ConfigDocument(const std::string& strVariant, const std::string& strOrigin);
