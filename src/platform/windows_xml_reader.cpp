/*
 * Reads an XML file through MSXML, reached by COM functions looked up at run time, and replays it
 * as calls of XmlEvents. ReadXmlDocument starts COM and makes a document from the first class that
 * answers. LoadAndReport loads the file in one step and without validation, then ReportNode walks
 * the tree from the root element. Each BSTR that MSXML hands out goes through TakeString, which
 * turns it into UTF-8 and frees it.
 */
#include "xml_reader.h"

#include "windows_api.h"
#include "windows_run_time_functions.h"

#include <msxml2.h>

#include <vector>

namespace {

// MSXML came with Internet Explorer 5 and later systems, and COM's
// functions are looked up, not imported, so that the program still loads
// on a Windows 95 that has neither.
struct ComApi {
    HRESULT(WINAPI* initialize)(LPVOID reserved);
    void(WINAPI* uninitialize)();
    HRESULT(WINAPI* createInstance)(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* object);
    BSTR(WINAPI* allocString)(const OLECHAR* text);
    void(WINAPI* freeString)(BSTR text);
};

// True only when both libraries load and all five functions are found. The && chain stops at the
// first one missing and leaves the rest unset, so no field may be called after false.
bool FindComApi(ComApi& api)
{
    const HMODULE ole = LoadLibraryA("OLE32.DLL");
    const HMODULE automation = LoadLibraryA("OLEAUT32.DLL");
    return ole != nullptr && automation != nullptr && FindFunction(ole, "CoInitialize", api.initialize)
        && FindFunction(ole, "CoUninitialize", api.uninitialize)
        && FindFunction(ole, "CoCreateInstance", api.createInstance)
        && FindFunction(automation, "SysAllocString", api.allocString)
        && FindFunction(automation, "SysFreeString", api.freeString);
}

// The classes and the interface are named here, not taken from a library:
// MSXML 6's document, then MSXML 3's.
const CLSID kDocumentClasses[] = {
    {0x88d96a05, 0xf192, 0x11d4, {0xa6, 0x5f, 0x00, 0x40, 0x96, 0x32, 0x51, 0xe5}},
    {0xf5078f32, 0xc551, 0x11d3, {0x89, 0xb9, 0x00, 0x00, 0xf8, 0x1f, 0xe2, 0x21}},
};

// CreateDocument asks each class in turn for this interface.
const IID kDocument2Interface = {0x2933bf95, 0x7b36, 0x11d2, {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};

// UTF-16 to UTF-8 here, since the first Windows 95 converts to no UTF-8.
std::string Utf8Of(const wchar_t* text, size_t length)
{
    std::string utf8;
    for (size_t i = 0; i < length; ++i) {
        unsigned long code = static_cast<unsigned short>(text[i]);
        // The cast reads each UTF-16 unit as unsigned. A high surrogate followed by a low one
        // joins into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600,
        // written as F0 9F 98 80. A surrogate without its partner is written in three bytes like
        // any other unit.
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<unsigned short>(text[++i]) - 0xDC00);
        // One to four bytes by range: U+00E9 is under 0x800 and gives C3 A9.
        if (code < 0x80) {
            utf8 += static_cast<char>(code);
        } else if (code < 0x800) {
            utf8 += static_cast<char>(0xC0 | code >> 6);
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            utf8 += static_cast<char>(0xE0 | code >> 12);
            utf8 += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | code >> 18);
            utf8 += static_cast<char>(0x80 | (code >> 12 & 0x3F));
            utf8 += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return utf8;
}

// Takes the string MSXML gave, and frees it.
std::string TakeString(const ComApi& api, BSTR text)
{
    // A null BSTR stands for the empty string and leaves nothing to free.
    if (text == nullptr)
        return "";
    std::string utf8 = Utf8Of(text, wcslen(text));
    api.freeString(text);
    return utf8;
}

// Reports the node and all below it in document order, as expat would.
void ReportNode(const ComApi& api, IXMLDOMNode* node, const XmlEvents& events)
{
    DOMNodeType type;
    node->get_nodeType(&type);
    BSTR text = nullptr;
    // Text and CDATA nodes give one text event each and are not walked further. Comments,
    // processing instructions and other kinds are skipped with all they hold.
    if (type == NODE_TEXT || type == NODE_CDATA_SECTION) {
        node->get_text(&text);
        const std::string utf8 = TakeString(api, text);
        events.text(events.context, utf8.data(), utf8.size());
        return;
    }
    if (type != NODE_ELEMENT)
        return;
    node->get_nodeName(&text);
    const std::string name = TakeString(api, text);
    // Names and values alternate here, and pairs points into these strings, so attributes must
    // stay unchanged until startElement has returned.
    std::vector<std::string> attributes;
    IXMLDOMNamedNodeMap* map = nullptr;
    if (node->get_attributes(&map) == S_OK && map != nullptr) {
        long count = 0;
        map->get_length(&count);
        for (long i = 0; i < count; ++i) {
            IXMLDOMNode* attribute = nullptr;
            if (map->get_item(i, &attribute) != S_OK || attribute == nullptr)
                continue;
            attribute->get_nodeName(&text);
            attributes.push_back(TakeString(api, text));
            attribute->get_text(&text);
            attributes.push_back(TakeString(api, text));
            attribute->Release();
        }
        map->Release();
    }
    std::vector<const char*> pairs;
    for (const std::string& word : attributes)
        pairs.push_back(word.c_str());
    pairs.push_back(nullptr);
    events.startElement(events.context, name.c_str(), pairs.data());
    IXMLDOMNode* child = nullptr;
    node->get_firstChild(&child);
    // The next sibling is asked of the child before the child is released. Recursion goes as deep
    // as the elements nest.
    while (child != nullptr) {
        ReportNode(api, child, events);
        IXMLDOMNode* next = nullptr;
        child->get_nextSibling(&next);
        child->Release();
        child = next;
    }
    events.endElement(events.context, name.c_str());
}

IXMLDOMDocument2* CreateDocument(const ComApi& api)
{
    // MSXML 6 is tried before MSXML 3, and the first that gives the interface is returned for the
    // caller to release.
    for (const CLSID& documentClass : kDocumentClasses) {
        IXMLDOMDocument2* document = nullptr;
        if (api.createInstance(documentClass, nullptr, CLSCTX_INPROC_SERVER, kDocument2Interface,
                               reinterpret_cast<void**>(&document))
            == S_OK)
            return document;
    }
    return nullptr;
}

// Sets a property of the document that is a yes or no.
void SetSwitch(const ComApi& api, IXMLDOMDocument2* document, const wchar_t* name, bool on)
{
    VARIANT value;
    value.vt = VT_BOOL;
    value.boolVal = on ? VARIANT_TRUE : VARIANT_FALSE;
    BSTR property = api.allocString(name);
    // What setProperty returns is not looked at, so loading goes on whether or not the document
    // takes the property.
    document->setProperty(property, value);
    api.freeString(property);
}

// Loads the file and reports it; false with problem set when it is not
// well-formed.
bool LoadAndReport(const ComApi& api, IXMLDOMDocument2* document, const std::string& path, const XmlEvents& events,
                   std::string& problem)
{
    // With async off, load returns only once the whole file is parsed, so loaded and the parse
    // error are final when read.
    document->put_async(VARIANT_FALSE);
    document->put_validateOnParse(VARIANT_FALSE);
    document->put_resolveExternals(VARIANT_FALSE);
    // Lists name their document type; MSXML 6 refuses one unless told.
    SetSwitch(api, document, L"ProhibitDTD", false);
    char full[MAX_PATH];
    // GetFullPathNameA returns the size it needs when the buffer is too small, so a length of
    // MAX_PATH or more means the full name did not fit.
    const DWORD length = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    std::vector<wchar_t> widePath(MAX_PATH + 1, L'\0');
    if (length == 0 || length >= MAX_PATH || MultiByteToWideChar(CP_ACP, 0, full, -1, widePath.data(), MAX_PATH) == 0) {
        problem = "its name cannot be given to MSXML";
        return false;
    }
    VARIANT source;
    source.vt = VT_BSTR;
    source.bstrVal = api.allocString(widePath.data());
    VARIANT_BOOL loaded = VARIANT_FALSE;
    document->load(source, &loaded);
    api.freeString(source.bstrVal);
    // Without a parse error object, line stays 0 and the reason null. Trailing line breaks, full
    // stops and spaces are cut so the reason reads after the line number; when nothing is left,
    // "not well-formed" is given.
    if (loaded != VARIANT_TRUE) {
        IXMLDOMParseError* error = nullptr;
        long line = 0;
        BSTR reason = nullptr;
        if (document->get_parseError(&error) == S_OK && error != nullptr) {
            error->get_line(&line);
            error->get_reason(&reason);
            error->Release();
        }
        std::string why = TakeString(api, reason);
        while (!why.empty() && (why.back() == '\n' || why.back() == '\r' || why.back() == '.' || why.back() == ' '))
            why.pop_back();
        problem = "line " + std::to_string(line) + ": " + (why.empty() ? "not well-formed" : why);
        return false;
    }
    IXMLDOMElement* root = nullptr;
    // A document with no root element reports no events yet still counts as read.
    if (document->get_documentElement(&root) == S_OK && root != nullptr) {
        ReportNode(api, root, events);
        root->Release();
    }
    return true;
}

}  // namespace

XmlRead ReadXmlDocument(const std::string& path, const std::string&, const XmlEvents& events, std::string& problem)
{
    ComApi api;
    // FAILED lets S_FALSE, COM already started on this thread, count as success, and that too is
    // balanced by the uninitialize at the end. When initialize fails, uninitialize is not called.
    if (!FindComApi(api) || FAILED(api.initialize(nullptr))) {
        problem = "this system has no COM to reach MSXML, which reads XML lists";
        return XmlRead::NoReader;
    }
    IXMLDOMDocument2* document = CreateDocument(api);
    // read stays NoReader when no document class answers.
    XmlRead read = XmlRead::NoReader;
    if (document == nullptr) {
        problem = "this system has no MSXML, which reads XML lists";
    } else {
        read = LoadAndReport(api, document, path, events, problem) ? XmlRead::Read : XmlRead::Malformed;
        document->Release();
    }
    api.uninitialize();
    return read;
}
