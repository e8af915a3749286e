// The engine's process-wide choices that WebKit takes from the environment, read once per
// process: settled before the program starts any thread and before the web context exists.
#pragma once

void SettleEngineEnvironment();
