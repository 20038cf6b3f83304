#pragma once

#include "modules/orderLib/record.h"

namespace xml {
class XmlNode;
}

namespace oLib {

// Reads the "HEADER", "ITEM" and "TRAILER" children of a "KPPRINT" element,
// in document order, into the record; items are appended as sent.
void readOrderDocument(const xml::XmlNode &kpprint, OrderRecord &record);

// Gives the record's repeated short texts the one shared copy that every
// order holding the same text keeps. Display thread only.
void shareRepeatedTexts(OrderRecord &record);

// An information line of a web-shop order without the till's printer codes
// ("§" and one letter) and without white space at either end.
QString cleanInfoLine(const QString &line);

} // namespace oLib
