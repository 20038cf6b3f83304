#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace xml {
class XmlNode;
}

// Fetches the till's program data and language file, one request after
// another, in `syncThread`. Returns true at once. A language flag of true
// takes the language file already stored instead of fetching it; showSuccess
// asks for an alert when nothing failed. Failures are gathered into one
// alert at the end. While a sync is still waiting for the till, another is
// refused (and logged), so that each reply reaches the sync that asked.
bool syncProgData(std::optional<bool> languageFlag = {}, bool showSuccess = false);

// Read "statuskeys.xml" and "listplus.xml" from the caches directory into
// G.statuskeys and G.listplus. Status keys of types 163 and 164 also get
// their "suppressWD" and "suppressKV" settings, created false when missing.
// A missing or malformed file changes nothing and is reported.
void readStatusKeys();
void readListPlus();

// Readers of a cached program-data file, for the pages that show it. The
// PROGRAMDATA element of the file in the caches directory, or nothing when
// it cannot be read ("File error: " and the reason on the console) or is no
// program data (logged).
std::shared_ptr<xml::XmlNode> cachedProgramData(const QString &fileName);
// The text of a child element; nothing without the child or its text.
std::optional<QString> childText(const xml::XmlNode &node, const QString &name);
// The whole decimal number of the child "RECORD" (or another); nothing for
// anything else.
std::optional<int> recordNumber(const xml::XmlNode &data, const QString &child = QStringLiteral("RECORD"));
