#pragma once

// Shared functions of every module: the settings files, the screen geometry,
// colours, clock texts and small conversions.

#include "globals.h"
#include "modules/dialogs.h"
#include "modules/logging.h"
#include "platform/files.h"

#include <QByteArray>
#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

namespace plat {
class TextItem;
}

namespace fLib {

using logging::appDebug;
using logging::enterFunction;
using logging::exitFunction;
// The one way to show an alert lives with the dialogs.
using dlgs::showAlert;

// -- settings files --

// Merges "KVconfig.json" of the documents directory into `config` (see
// Compare) and saves the result at once; then rebuilds the theme colours,
// turns `consolidateItems` off and sets the orientation to "LANDSCAPE". A
// missing file leaves the settings in force. A file that is not a JSON
// record is logged and moved aside as "KVconfig.json.bad"; the settings in
// force stay.
void loadConfig();
// Makes `saved`, merged with the settings in force, the new `config`, and
// saves it.
void patchConfig(const QJsonObject &saved);
// Writes `config` to "KVconfig.json", readable by its owner only.
void saveConfig();
// Replaces `ticketColourConfigs` whole with "KVcolorConfig.json" when it
// exists. A file that is not a JSON record is moved aside as ".bad".
void loadColourConfigs();

// The merge walk: every key of `reference` that `target` lacks, or holds
// with a value of another kind, takes the reference value (with a "New Key! "
// or "Data Format Changed! " log line); records and lists are walked in turn
// at every depth; keys only `target` has stay. Returns the merged target.
QJsonValue Compare(const QJsonValue &target, const QJsonValue &reference);
// "boolean", "number", "string" or "table"; "nil" for nothing.
QString kindName(const QJsonValue &v);

// A copy that shares nothing with the source. JSON values cannot alias or
// form cycles, so a plain copy is already a deep one.
inline QJsonValue deepCopy(const QJsonValue &v) { return v; }
// True when the file can be opened for reading in that directory.
bool doesFileExist(const QString &fileName, plat::Dir baseDirectory);
// "name.bad": where an unreadable file of the documents directory is kept.
QString badFileName(const QString &name);
// Keeps the bytes of an unreadable file of the documents directory under its
// ".bad" name (readable by its owner only) and removes the file, so that the
// next save cannot overwrite what it held without a trace.
void moveAside(const QString &name, const QByteArray &bytes, const QString &logTag);

// -- screen geometry --

// The screen bounds and centre from the stage's visible area.
void setScreenBounds();
// Recomputes the screen bounds, the menu area beside the docked toolbar, the
// peg board's height and rows, the orientation and the ticket header and
// footer heights, then reloads the language table.
void setGlobals();
// The top-left corner of the menu area for the current dock side.
QPointF getScreenXY();
// The dock side in force for the current orientation ("TOP", "BOTTOM",
// "LEFT" or "RIGHT"). A side number outside the list counts as "RIGHT".
QString dockSide();

// -- colours --

// Rebuilds `themeColors` from the order of the current theme and returns it.
const std::vector<Rgb> &fillThemeColors();
// Six hexadecimal digits, either case, as fractions; nothing for anything else.
std::optional<Rgb> convertHexToRGB(const QString &hex);
// Six upper-case hexadecimal digits, from the whole part of each fraction
// times 255.
QString convertRGBToHex(const Rgb &c);
QString convertRGBToHex(double r, double g, double b);
// 0 for a light colour (black text on it), 1 for a dark one (white text).
int contrastHex(const QString &hex);
// -- small helpers --

// The size fitted into the box with its aspect ratio kept (floored); with
// `allowUpscale` false a size that fits already keeps its own size.
QSizeF fitInBox(double width, double height, double maxWidth, double maxHeight, bool allowUpscale = true);
// Four dotted groups of one to three digits, each 0 to 255.
bool isIpAddress(const QString &text);
QByteArray base64encode(const QByteArray &data);
QByteArray base64decode(const QByteArray &text);
double distance(QPointF a, QPointF b);

// The address line of a page: language text 121, a blank and the device's
// own IPv4 address, size 12, in the current theme's second colour, centred
// half-way across the menu area and 12 below the top of the screen; without
// an address, language text 122 in red with its right edge on that point.
// An address in another form gives no text (nullptr). The caller owns the
// text and may place it elsewhere.
plat::TextItem *displayIP();
// The same for a given address, as the device reported it.
plat::TextItem *displayIP(const std::optional<QString> &address);

// A timer text: minutes and seconds, two digits each, with the hours in
// front when `withHours`; hours are dropped, not folded into the minutes,
// without it. 0 is "00:00" either way; a negative count is "-" and the clock
// of its absolute value.
QString SecondsToClock(double seconds, bool withHours);
// Chooses the clock format from the clock settings and shows the time on
// the app clock when there is one.
void updateClock();
// A dump of a value to the console (not the log). Secrets show as "****".
void print_r(const QJsonValue &v);

} // namespace fLib
