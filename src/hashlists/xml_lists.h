// The two XML forms of hash lists: Logiqx "datafile" lists (TOSEC's),
// <datafile> <header> <name> … </header> <game name> <description>
// <rom name size crc md5 sha1 status/> </game> …, and MAME's software lists,
// <softwarelist name description> <software name> <description> <part>
// <dataarea> <rom name size crc sha1 status/> ….
#pragma once

#include "list_entries.h"

// Reads the document as a hash list into lists. A document of another kind
// is NotAList; one that is not well-formed, or where the system has no XML
// reader, is Unreadable, with why in problem, and adds nothing.
ListRead ReadXmlList(const std::string& path, const std::string& bytes, HashLists& lists, std::string& problem);
