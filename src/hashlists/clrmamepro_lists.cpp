#include "clrmamepro_lists.h"

#include <utility>

// The form, as the lists that TOSEC and others publish write it:
//
//   list   = block { block }
//   block  = word "(" { field } ")"
//   field  = word value | word "(" { field } ")"
//   value  = quoted | word
//   quoted = '"' { any character but '"' and a line end } '"'
//   word   = a run of characters other than white space and '"'
//
// "(" and ")" are words of their own, set apart by white space. The blocks
// read are "clrmamepro" (the header: name, description, category, version)
// and "game" (or "machine", "resource": name, description, and a "rom" group
// for each dump: name, size, crc, md5, sha1, and "status" or "flags"
// "baddump"); other blocks and fields are passed over. A list begins with a
// "clrmamepro" or "game" block.

namespace {

struct Token {
    std::string text;
    bool quoted = false;

    bool Is(const char* word) const { return !quoted && text == word; }
};

class Tokens {
public:
    explicit Tokens(const std::string& text) : text_(text)
    {
        // A UTF-8 byte order mark.
        if (text_.compare(0, 3, "\xEF\xBB\xBF") == 0)
            at_ = 3;
    }

    // The next token; false at the end of the text, or, with problem set,
    // at a quoted text that is not closed.
    bool Next(Token& token, std::string& problem)
    {
        while (at_ < text_.size() && IsSpace(text_[at_])) {
            if (text_[at_] == '\n')
                ++line_;
            ++at_;
        }
        if (at_ >= text_.size())
            return false;
        token.quoted = text_[at_] == '"';
        if (token.quoted) {
            const size_t end = text_.find_first_of("\"\n", at_ + 1);
            if (end == std::string::npos || text_[end] != '"') {
                problem = Where() + "a quoted text is not closed";
                return false;
            }
            token.text.assign(text_, at_ + 1, end - at_ - 1);
            at_ = end + 1;
            return true;
        }
        const size_t start = at_;
        while (at_ < text_.size() && !IsSpace(text_[at_]) && text_[at_] != '"')
            ++at_;
        token.text.assign(text_, start, at_ - start);
        return true;
    }

    std::string Where() const { return "line " + std::to_string(line_) + ": "; }

private:
    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    const std::string& text_;
    size_t at_ = 0;
    int line_ = 1;
};

// The fields of one group, and its groups, as read.
struct Group {
    std::vector<std::pair<std::string, std::string>> values;
    std::vector<std::pair<std::string, Group>> groups;

    std::string Value(const char* name) const
    {
        for (const auto& value : values) {
            if (value.first == name)
                return value.second;
        }
        return "";
    }
};

// Reads the fields of a group whose "(" was read, up to its ")".
bool ReadGroup(Tokens& tokens, Group& group, std::string& problem)
{
    Token name;
    Token value;
    while (tokens.Next(name, problem)) {
        if (name.Is(")"))
            return true;
        if (name.Is("(") || name.quoted) {
            problem = tokens.Where() + "a field's name is missing";
            return false;
        }
        if (!tokens.Next(value, problem)) {
            if (problem.empty())
                problem = tokens.Where() + name.text + " has no value";
            return false;
        }
        if (value.Is(")")) {
            problem = tokens.Where() + name.text + " has no value";
            return false;
        }
        if (value.Is("(")) {
            group.groups.emplace_back(name.text, Group());
            if (!ReadGroup(tokens, group.groups.back().second, problem))
                return false;
        } else {
            group.values.emplace_back(name.text, value.text);
        }
    }
    if (problem.empty())
        problem = tokens.Where() + "a \"(\" is not closed";
    return false;
}

bool IsGame(const Token& block) { return block.Is("game") || block.Is("machine") || block.Is("resource"); }

void AddGame(HashLists& lists, size_t list, const Group& game)
{
    const std::string description = game.Value("description");
    const std::string owner = description.empty() ? game.Value("name") : description;
    for (const auto& group : game.groups) {
        if (group.first != "rom")
            continue;
        const Group& rom = group.second;
        const std::string flags = rom.Value("flags");
        AddRom(lists, list,
               {rom.Value("name"), rom.Value("size"), rom.Value("crc"), rom.Value("md5"), rom.Value("sha1"),
                flags.empty() ? rom.Value("status") : flags},
               owner);
    }
}

}  // namespace

ListRead ReadClrMameProList(const std::string& text, HashLists& lists, std::string& problem)
{
    Tokens tokens(text);
    Token block;
    Token open;
    if (!tokens.Next(block, problem) || !(block.Is("clrmamepro") || IsGame(block))
        || !tokens.Next(open, problem) || !open.Is("(")) {
        problem.clear();
        return ListRead::NotAList;
    }
    const size_t listCount = lists.lists.size();
    const size_t entryCount = lists.entries.size();
    const size_t list = AddList(lists);
    bool first = true;
    for (; first || tokens.Next(block, problem); first = false) {
        if (!first && (!tokens.Next(open, problem) || !open.Is("("))) {
            if (problem.empty())
                problem = tokens.Where() + "\"(\" is missing after " + block.text;
            break;
        }
        Group group;
        if (!ReadGroup(tokens, group, problem))
            break;
        if (block.Is("clrmamepro"))
            NameList(lists.lists[list], group.Value("name"), group.Value("description"), group.Value("category"),
                     group.Value("version"));
        else if (IsGame(block))
            AddGame(lists, list, group);
    }
    if (!problem.empty()) {
        ForgetListsSince(lists, listCount, entryCount);
        return ListRead::Unreadable;
    }
    return ListRead::Read;
}
