// The game's sites as the browser runtime's cross-origin whitelist knows them. Web security
// stays on in every page; what the game's own pages need of it is that they read responses of
// the game's other sites (another port or sub-domain of a game host) without CORS headers,
// which the whitelist allows them and nobody else.
#pragma once

// Main thread, after the runtime came up: the pages of the login page's and the play
// entry's origins may read every http(s) site of the game's domain (and its sub-domains) and
// every host of the built-in service addresses. Returns how many entries were added.
int AllowGameSitesAcrossOrigins();
