/*
 * Reads Logiqx datafile and MAME software-list XML into HashLists through callbacks from
 * ReadXmlDocument. XmlListState carries what the callbacks share. The root element decides the
 * kind, and a root of any other name makes every later event do nothing. Depth tracks nesting:
 * header fields are taken at depth 3 of a datafile and games at depth 2, while roms inside a game
 * are collected and added only when the game closes. The list is named when the root closes, and a
 * document that fails to parse has everything it added undone.
 */
#include "xml_lists.h"

#include "../platform/xml_reader.h"

#include <cstring>

namespace {

enum class ListKind { Unknown, Datafile, SoftwareList, Other };

// The list being read, as the reader's events reach it.
struct XmlListState {
    explicit XmlListState(HashLists& lists) : lists(lists) {}

    HashLists& lists;
    ListKind kind = ListKind::Unknown;
    size_t list = 0;
    // The number of open elements; the root is at 1.
    int depth = 0;
    std::string text;  // of the element last begun, up to its end or a child
    // The header's fields.
    std::string name, description, category, version;
    // The game or software being read, and its roms.
    bool inGame = false;
    std::string gameName, gameDescription;
    // Roms wait here until the game ends, because its description may follow them.
    std::vector<RomFields> roms;
};

const char* AttributeOf(const char* const* attributes, const char* name)
{
    // attributes alternate name and value and end at a null name; a missing attribute gives "",
    // which AddRom treats as an absent field.
    for (; attributes[0] != nullptr; attributes += 2) {
        if (std::strcmp(attributes[0], name) == 0)
            return attributes[1];
    }
    return "";
}

bool IsGame(const char* element)
{
    return std::strcmp(element, "game") == 0 || std::strcmp(element, "machine") == 0
        || std::strcmp(element, "software") == 0;
}

void OnStart(void* context, const char* element, const char* const* attributes)
{
    XmlListState& state = *static_cast<XmlListState*>(context);
    // A child's start discards the parent's text so far, so text holds only the content of an
    // element without children.
    state.text.clear();
    if (++state.depth == 1) {
        if (std::strcmp(element, "datafile") == 0) {
            state.kind = ListKind::Datafile;
        } else if (std::strcmp(element, "softwarelist") == 0) {
            state.kind = ListKind::SoftwareList;
            state.description = AttributeOf(attributes, "description");
            // The list's short name, as MAME knows it, stands as its edition.
            state.category = state.description.empty() ? "" : AttributeOf(attributes, "name");
            state.name = state.description.empty() ? AttributeOf(attributes, "name") : state.description;
        } else {
            state.kind = ListKind::Other;
            return;
        }
        state.list = AddList(state.lists);
    } else if (state.kind == ListKind::Other) {
        return;
    } else if (state.depth == 2 && IsGame(element)) {
        state.inGame = true;
        state.gameName = AttributeOf(attributes, "name");
        state.gameDescription.clear();
        state.roms.clear();
    } else if (state.inGame && std::strcmp(element, "rom") == 0) {
        state.roms.push_back({AttributeOf(attributes, "name"), AttributeOf(attributes, "size"),
                              AttributeOf(attributes, "crc"), AttributeOf(attributes, "md5"),
                              AttributeOf(attributes, "sha1"), AttributeOf(attributes, "status")});
    }
}

void OnText(void* context, const char* text, size_t length)
{
    XmlListState& state = *static_cast<XmlListState*>(context);
    // Text outside the depth-3 and deeper elements is not kept.
    if (state.kind != ListKind::Other && state.depth >= 3)
        state.text.append(text, length);
}

void OnEnd(void* context, const char* element)
{
    XmlListState& state = *static_cast<XmlListState*>(context);
    // depth is that of the closing element, taken before the decrement.
    const int depth = state.depth--;
    if (state.kind == ListKind::Other)
        return;
    // A datafile's header fields are the depth-3 elements outside any game; a software list took
    // its header from root attributes instead.
    if (depth == 3 && !state.inGame && state.kind == ListKind::Datafile) {
        // A field of the header.
        if (std::strcmp(element, "name") == 0)
            state.name = state.text;
        else if (std::strcmp(element, "description") == 0)
            state.description = state.text;
        else if (std::strcmp(element, "category") == 0)
            state.category = state.text;
        else if (std::strcmp(element, "version") == 0)
            state.version = state.text;
    } else if (depth == 3 && state.inGame && std::strcmp(element, "description") == 0) {
        state.gameDescription = state.text;
    } else if (depth == 2 && state.inGame) {
        state.inGame = false;
        // The owner is the game's description, or its name where it has none.
        const std::string& owner = state.gameDescription.empty() ? state.gameName : state.gameDescription;
        for (const RomFields& rom : state.roms)
            AddRom(state.lists, state.list, rom, owner);
    } else if (depth == 1) {
        // The list is named at the root's end, once every header field has been seen.
        NameList(state.lists.lists[state.list], state.name, state.description, state.category, state.version);
    }
    state.text.clear();
}

}  // namespace

ListRead ReadXmlList(const std::string& path, const std::string& bytes, HashLists& lists, std::string& problem)
{
    const size_t listCount = lists.lists.size();
    const size_t entryCount = lists.entries.size();
    XmlListState state(lists);
    const XmlEvents events{&state, OnStart, OnEnd, OnText};
    // Any outcome but Read undoes what the callbacks had added.
    if (ReadXmlDocument(path, bytes, events, problem) != XmlRead::Read) {
        ForgetListsSince(lists, listCount, entryCount);
        return ListRead::Unreadable;
    }
    // A well-formed document with another root added nothing, because AddList is reached only for
    // the two known roots.
    return state.kind == ListKind::Other ? ListRead::NotAList : ListRead::Read;
}
