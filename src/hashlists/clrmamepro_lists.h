// Hash lists in ClrMamePro's text form, for which no library exists: a
// small reader of its own.
#pragma once

#include "list_entries.h"

// Reads the text as a hash list into lists. A text that does not begin as
// such a list is NotAList; one that breaks the form is Unreadable, with the
// line and why in problem, and adds nothing.
ListRead ReadClrMameProList(const std::string& text, HashLists& lists, std::string& problem);
