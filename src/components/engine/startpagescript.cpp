/*
 * Builds the script that writes the engine's version, and any warning about its age, into the
 * built-in start page. The script runs when the main frame's document is ready, in the
 * application's world, apart from the page's own scripts. It acts only on qrc: pages.
 */
#include "components/engine/startpagescript.h"

#include "core/engineage.h"

#include <QJsonDocument>
#include <QJsonObject>

QWebEngineScript startPageScript(const EngineAge &age)
{
    // The values enter the source as a compact JSON object, which reads as a script literal with
    // its strings already quoted and escaped. An empty warning leaves the warning element as it
    // was.
    const QJsonObject values {
        {QStringLiteral("version"), age.versionText()}, {QStringLiteral("warning"), age.warning()}};
    QWebEngineScript script;
    script.setName(QStringLiteral("tarnwick-engine-age"));
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(QStringLiteral("(function (values) {"
                                        "  if (location.protocol !== 'qrc:') return;"
                                        "  var version = document.getElementById('engine-version');"
                                        "  if (version) version.textContent = values.version;"
                                        "  var warning = document.getElementById('engine-warning');"
                                        "  if (warning && values.warning) {"
                                        "    warning.textContent = values.warning; warning.hidden = false;"
                                        "  }"
                                        "})(%1);")
                             .arg(QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact))));
    return script;
}
