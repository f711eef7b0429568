// An XML document read by the system's own maintained parser: expat, linked
// in, on Linux; MSXML through COM, loaded at run time, on Windows. Entities,
// character references and CDATA sections come out resolved, and all text in
// UTF-8.
#pragma once

#include <cstddef>
#include <string>

// What the reader reports, in the order of the document. Attributes are
// name and value pairs, ended by a null name.
struct XmlEvents {
    void* context;
    void (*startElement)(void* context, const char* name, const char* const* attributes);
    void (*endElement)(void* context, const char* name);
    void (*text)(void* context, const char* text, size_t length);
};

enum class XmlRead { Read, Malformed, NoReader };

// Reads the document whose bytes were read from the file at path. When it is
// not well-formed, problem says where and why ("line 3: mismatched tag");
// where the system has no XML reader, problem says so.
XmlRead ReadXmlDocument(const std::string& path, const std::string& bytes, const XmlEvents& events,
                        std::string& problem);
