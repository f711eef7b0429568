/*
 * Parses a whole document in one pass with expat and forwards its element starts, element ends and
 * character data to the XmlEvents given. The events struct is expat's user data, and each handler
 * casts it back and calls the matching function with the events' own context.
 */
#include "xml_reader.h"

#include <expat.h>

#include <climits>

namespace {

void OnStart(void* context, const XML_Char* name, const XML_Char** attributes)
{
    const XmlEvents* events = static_cast<const XmlEvents*>(context);
    events->startElement(events->context, name, attributes);
}

void OnEnd(void* context, const XML_Char* name)
{
    const XmlEvents* events = static_cast<const XmlEvents*>(context);
    events->endElement(events->context, name);
}

void OnText(void* context, const XML_Char* text, int length)
{
    const XmlEvents* events = static_cast<const XmlEvents*>(context);
    events->text(events->context, text, static_cast<size_t>(length));
}

}  // namespace

XmlRead ReadXmlDocument(const std::string&, const std::string& bytes, const XmlEvents& events, std::string& problem)
{
    // expat takes the length as an int, so a larger document could not be passed in one call.
    if (bytes.size() > INT_MAX) {
        problem = "too large to read";
        return XmlRead::Malformed;
    }
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (parser == nullptr) {
        problem = "No enough memory";
        return XmlRead::Malformed;
    }
    XML_SetUserData(parser, const_cast<XmlEvents*>(&events));
    XML_SetElementHandler(parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser, OnText);
    // XML_TRUE marks this as the last piece, so a document cut short fails here rather than
    // waiting for more.
    const bool parsed = XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), XML_TRUE) == XML_STATUS_OK;
    if (!parsed)
        problem = "line " + std::to_string(XML_GetCurrentLineNumber(parser)) + ": "
            + XML_ErrorString(XML_GetErrorCode(parser));
    XML_ParserFree(parser);
    return parsed ? XmlRead::Read : XmlRead::Malformed;
}
