/*
 * Supplies three fixed XML orders whose tags are those that readOrderDocument looks for, so a demo
 * order can be read like one from a till. Between them they cover eating in with a table and
 * location, taking out with neither, seats, quantities above one, condiment lines and a free text
 * line. The texts are constants: each call returns the same list in the same order, and no state
 * is kept between calls.
 */
#include "modules/orderLib/demo.h"

namespace oLib {

// The consecutive numbers 90001, 90002 and 90003 differ, as do the check and order numbers 1 to 3,
// so the three orders can be told apart. A second call returns the same numbers again, not fresh
// ones.
QStringList demoDocuments()
{
    // Items are read in the order written, so a condiment must stay behind its dish: "No Onions"
    // follows the cheeseburger, "Medium Rare" and "Well Done" follow the steak. An item's name is
    // the element's own text, ahead of its child tags. The empty CONDIMENT and TEXTMESSAGE tags
    // carry meaning by being present, and the second order's absent TABLE and LOCATIONTEXT leave
    // those fields unset.
    return {
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<KPPRINT><HEADER><CHECKNUMBER>1</CHECKNUMBER><ORDERNUMBER>1</ORDERNUMBER><COVERS>2</COVERS>"
            "<TABLE>4</TABLE><NEWHEADER><CHECKTEXT>DEMO</CHECKTEXT><EATINTEXT record=\"1\">EAT IN</EATINTEXT>"
            "<LOCATIONTEXT>Restaurant</LOCATIONTEXT></NEWHEADER></HEADER>"
            "<ITEM>Cheeseburger<QTY>1</QTY><PRICE>8.50</PRICE><RECORD>101</RECORD><NUMBER>1</NUMBER>"
            "<DEPT number=\"1\" name=\"FOOD\"/><GROUP number=\"1\" name=\"MAINS\"/><CAT number=\"1\" name=\"GRILL\"/></ITEM>"
            "<ITEM>No Onions<QTY>1</QTY><RECORD>501</RECORD><CONDIMENT/>"
            "<DEPT number=\"1\" name=\"FOOD\"/><GROUP number=\"5\" name=\"CONDIMENTS\"/><CAT number=\"1\" name=\"GRILL\"/></ITEM>"
            "<ITEM>Fries<QTY>1</QTY><PRICE>2.50</PRICE><RECORD>201</RECORD><NUMBER>2</NUMBER>"
            "<DEPT number=\"1\" name=\"FOOD\"/><GROUP number=\"2\" name=\"SIDES\"/><CAT number=\"2\" name=\"FRYER\"/></ITEM>"
            "<TRAILER><CLERK>DEMO</CLERK><MACHINE>TILL 1</MACHINE><TIME>12:00</TIME><CONSEC>90001</CONSEC></TRAILER>"
            "</KPPRINT>"),
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<KPPRINT><HEADER><CHECKNUMBER>2</CHECKNUMBER><ORDERNUMBER>2</ORDERNUMBER><COVERS>1</COVERS>"
            "<NEWHEADER><CHECKTEXT>DEMO</CHECKTEXT><EATINTEXT record=\"2\">TAKE OUT</EATINTEXT></NEWHEADER></HEADER>"
            "<ITEM>Margherita Pizza<QTY>1</QTY><PRICE>9.00</PRICE><RECORD>301</RECORD><NUMBER>1</NUMBER>"
            "<DEPT number=\"1\" name=\"FOOD\"/><GROUP number=\"3\" name=\"PIZZA\"/><CAT number=\"3\" name=\"OVEN\"/></ITEM>"
            "<TRAILER><CLERK>DEMO</CLERK><MACHINE>TILL 2</MACHINE><TIME>12:01</TIME><CONSEC>90002</CONSEC></TRAILER>"
            "</KPPRINT>"),
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<KPPRINT><HEADER><CHECKNUMBER>3</CHECKNUMBER><ORDERNUMBER>3</ORDERNUMBER><COVERS>4</COVERS>"
            "<TABLE>12</TABLE><NEWHEADER><CHECKTEXT>DEMO</CHECKTEXT><EATINTEXT record=\"1\">EAT IN</EATINTEXT>"
            "<LOCATIONTEXT>Terrace</LOCATIONTEXT></NEWHEADER></HEADER>"
            "<ITEM>Tomato Soup<QTY>2</QTY><PRICE>4.00</PRICE><RECORD>401</RECORD><NUMBER>1</NUMBER><SEAT>1</SEAT>"
            "<DEPT number=\"1\" name=\"FOOD\"/><GROUP number=\"4\" name=\"STARTERS\"/><CAT number=\"4\" name=\"COLD\"/></ITEM>"
            "<ITEM>Sirloin Steak<QTY>2</QTY><PRICE>18.00</PRICE><RECORD>102</RECORD><NUMBER>2</NUMBER><SEAT>2</SEAT>"
            "<DEPT number=\"1\" name=\"FOOD\"/><GROUP number=\"1\" name=\"MAINS\"/><CAT number=\"1\" name=\"GRILL\"/></ITEM>"
            "<ITEM>Medium Rare<QTY>1</QTY><RECORD>502</RECORD><CONDIMENT/>"
            "<DEPT number=\"1\" name=\"FOOD\"/><GROUP number=\"5\" name=\"CONDIMENTS\"/><CAT number=\"1\" name=\"GRILL\"/></ITEM>"
            "<ITEM>Well Done<QTY>1</QTY><RECORD>503</RECORD><CONDIMENT/>"
            "<DEPT number=\"1\" name=\"FOOD\"/><GROUP number=\"5\" name=\"CONDIMENTS\"/><CAT number=\"1\" name=\"GRILL\"/></ITEM>"
            "<ITEM>Garden Salad<QTY>1</QTY><PRICE>5.50</PRICE><RECORD>402</RECORD><NUMBER>3</NUMBER><SEAT>3</SEAT>"
            "<DEPT number=\"1\" name=\"FOOD\"/><GROUP number=\"2\" name=\"SIDES\"/><CAT number=\"4\" name=\"COLD\"/></ITEM>"
            "<ITEM>Dressing on the side<QTY>1</QTY><TEXTMESSAGE/></ITEM>"
            "<ITEM>Chocolate Cake<QTY>4</QTY><PRICE>6.00</PRICE><RECORD>601</RECORD><NUMBER>4</NUMBER><SEAT>4</SEAT>"
            "<DEPT number=\"1\" name=\"FOOD\"/><GROUP number=\"6\" name=\"DESSERTS\"/><CAT number=\"4\" name=\"COLD\"/></ITEM>"
            "<TRAILER><CLERK>DEMO</CLERK><MACHINE>TILL 1</MACHINE><TIME>12:02</TIME><CONSEC>90003</CONSEC></TRAILER>"
            "</KPPRINT>"),
    };
}

} // namespace oLib
