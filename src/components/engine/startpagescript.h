#pragma once

#include <QWebEngineScript>

struct EngineAge;

// The built-in start page states the engine's versions, and warns when the engine is outdated.
QWebEngineScript startPageScript(const EngineAge &age);
