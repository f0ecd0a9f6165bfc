/*
 * Parses an XML text into a tree of CLxXmlNode objects and walks that tree. LxXmlReader moves one
 * cursor, m_p, forward over the bytes up to m_end. ParseXml builds a reader, whose Read keeps a
 * stack of the elements still open and gives each child a parent pointer and its position among
 * its siblings. Read hands back the root, which ParseXml hangs under the calling node as its only
 * child. Element text is kept as written; Decode, reached through DecodeEntities, turns entity
 * references into characters on request, and any syntax error drops the whole partial tree.
 */
#include "CLxXmlNode.h"

#include <cstring>

class LxXmlReader
{
public:
    LxXmlReader(const char* text, size_t length) : m_p(text), m_end(text + length)
    {
        // a terminating NUL (or binary data) ends the document
        if (const void* nul = std::memchr(text, 0, length))
            m_end = static_cast<const char*>(nul);
    }

    std::unique_ptr<CLxXmlNode> Read();

private:
    bool More() const { return m_p < m_end; }
    // Compares only when at least strlen(s) bytes remain, so memcmp never reads past m_end.
    bool StartsWith(const char* s) const
    {
        const size_t n = std::strlen(s);
        return static_cast<size_t>(m_end - m_p) >= n && std::memcmp(m_p, s, n) == 0;
    }
    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    void SkipSpace()
    {
        while (More() && IsSpace(*m_p))
            ++m_p;
    }
    // Moves past the next occurrence of s; false when there is none.
    bool SkipPast(const char* s)
    {
        const size_t n = std::strlen(s);
        // Scans byte by byte from m_p; on failure m_p stays where it was.
        for (const char* q = m_p; static_cast<size_t>(m_end - q) >= n; ++q) {
            if (std::memcmp(q, s, n) == 0) {
                m_p = q + n;
                return true;
            }
        }
        return false;
    }
    bool SkipMisc();
    bool SkipDoctype();
    bool ReadName(std::string* name);
    // Reads a start tag after "<"; *open is false for "<x/>".
    bool ReadStartTag(CLxXmlNode* node, bool* open);

public:
    static void Decode(const char* b, const char* e, std::string* out);

private:
    const char* m_p;
    const char* m_end;
};

namespace
{

// Encodes a code point as 1 to 4 UTF-8 bytes, e.g. 0xE9 gives 0xC3 (0xC0 | 0xE9 >> 6, which is 3)
// then 0xA9 (0x80 | 0x29). Decode, its only caller, passes only values from 1 to 0x10FFFF outside
// the surrogate range.
void AppendUtf8(unsigned long c, std::string* out)
{
    if (c < 0x80) {
        out->push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out->push_back(static_cast<char>(0xc0 | (c >> 6)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3f)));
    } else if (c < 0x10000) {
        out->push_back(static_cast<char>(0xe0 | (c >> 12)));
        out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3f)));
    } else {
        out->push_back(static_cast<char>(0xf0 | (c >> 18)));
        out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3f)));
        out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3f)));
    }
}

// True also for an empty string.
bool AllSpace(const std::string& s)
{
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    return true;
}

} // namespace

// Copies [b, e) to the end of out, replacing the five named entities and numeric references &#N;
// or &#xH;. Anything unrecognised, including a reference to 0, to a surrogate or to a value above
// 0x10FFFF, is copied as written, starting with its '&'.
void LxXmlReader::Decode(const char* b, const char* e, std::string* out)
{
    static const struct {
        const char* name;
        char c;
    } named[] = {{"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};
    while (b < e) {
        if (*b != '&') {
            out->push_back(*b++);
            continue;
        }
        const char* q = b + 1;
        bool done = false;
        for (const auto& n : named) {
            const size_t len = std::strlen(n.name);
            if (static_cast<size_t>(e - q) >= len && std::memcmp(q, n.name, len) == 0) {
                out->push_back(n.c);
                b = q + len;
                done = true;
                break;
            }
        }
        if (!done && q < e && *q == '#') {
            const bool hex = q + 1 < e && (q[1] == 'x' || q[1] == 'X');
            const char* d = q + (hex ? 2 : 1);
            unsigned long c = 0;
            const char* s = d;
            // At most 8 digits are read, so c stays below 16^8 and fits an unsigned long; a longer
            // run leaves s on a digit rather than ';', and the reference is kept as text.
            for (; s < e && s - d < 8; ++s) {
                const char ch = *s;
                int v = -1;
                if (ch >= '0' && ch <= '9')
                    v = ch - '0';
                else if (hex && ch >= 'a' && ch <= 'f')
                    v = ch - 'a' + 10;
                else if (hex && ch >= 'A' && ch <= 'F')
                    v = ch - 'A' + 10;
                if (v < 0)
                    break;
                c = c * (hex ? 16 : 10) + static_cast<unsigned long>(v);
            }
            // E.g. "&#x41;" reads c = 0x41 and appends 'A'; "&#x;" has no digits (s == d) and
            // stays literal.
            if (s > d && s < e && *s == ';' && c != 0 && c <= 0x10ffff && (c < 0xd800 || c > 0xdfff)) {
                AppendUtf8(c, out);
                b = s + 1;
                done = true;
            }
        }
        // a bare "&" stays as written
        if (!done)
            out->push_back(*b++);
    }
}

// Called with m_p on "<!DOCTYPE"; skips to the '>' that ends it, ignoring any '>' inside quotes or
// inside the [...] internal subset, so <!DOCTYPE a [<!ENTITY e "x>">]> ends only at its final '>'.
// False when the text ends first.
bool LxXmlReader::SkipDoctype()
{
    int brackets = 0;
    char quote = 0;
    for (; More(); ++m_p) {
        const char c = *m_p;
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            ++brackets;
        } else if (c == ']') {
            --brackets;
        } else if (c == '>' && brackets <= 0) {
            ++m_p;
            return true;
        }
    }
    return false;
}

// Skips whitespace, processing instructions (the XML declaration among them), comments and a
// DOCTYPE, in any order and number. It stops at anything else and is false only when one of them
// is left unclosed.
bool LxXmlReader::SkipMisc()
{
    for (;;) {
        SkipSpace();
        if (StartsWith("<?")) {
            if (!SkipPast("?>"))
                return false;
        } else if (StartsWith("<!--")) {
            // Moving past "<!--" first keeps "<!-->" from counting as a closed comment.
            m_p += 4;
            if (!SkipPast("-->"))
                return false;
        } else if (StartsWith("<!DOCTYPE")) {
            if (!SkipDoctype())
                return false;
        } else {
            return true;
        }
    }
}

// A name runs up to whitespace or one of / > = < " ' &. Nothing else is checked, so "a:b.c" or
// "1x" are accepted. The result is false, with m_p unmoved, when the name is empty.
bool LxXmlReader::ReadName(std::string* name)
{
    const char* b = m_p;
    while (More()) {
        const char c = *m_p;
        if (IsSpace(c) || c == '/' || c == '>' || c == '=' || c == '<' || c == '"' || c == '\'' || c == '&')
            break;
        ++m_p;
    }
    if (m_p == b)
        return false;
    name->assign(b, m_p);
    return true;
}

// Called with m_p just after '<'. Attributes are kept in document order with their values as
// written, entities undecoded; a repeated key is stored twice and GetAttribute returns the first.
// Any malformed piece, or reaching the end, gives false.
bool LxXmlReader::ReadStartTag(CLxXmlNode* node, bool* open)
{
    if (!ReadName(&node->m_name))
        return false;
    for (;;) {
        SkipSpace();
        if (!More())
            return false;
        if (*m_p == '>') {
            ++m_p;
            *open = true;
            return true;
        }
        if (*m_p == '/') {
            if (m_p + 1 >= m_end || m_p[1] != '>')
                return false;
            m_p += 2;
            *open = false;
            return true;
        }
        std::string key;
        if (!ReadName(&key))
            return false;
        SkipSpace();
        if (!More() || *m_p != '=')
            return false;
        ++m_p;
        SkipSpace();
        if (!More() || (*m_p != '"' && *m_p != '\''))
            return false;
        const char quote = *m_p++;
        const char* b = m_p;
        while (More() && *m_p != quote)
            ++m_p;
        if (!More())
            return false;
        std::string value(b, m_p);
        ++m_p;
        node->m_attributes.emplace_back(std::move(key), std::move(value));
    }
}

// Returns the root element, or null on any error. The loop runs while an element is open.
// Character data, CDATA contents included, is appended to the innermost open element's m_text, so
// text split by child elements is joined: <a>x<b/>y</a> gives a the text "xy". Comments and
// processing instructions inside the root are skipped.
std::unique_ptr<CLxXmlNode> LxXmlReader::Read()
{
    // A UTF-8 byte order mark is skipped.
    if (StartsWith("\xef\xbb\xbf"))
        m_p += 3;
    if (!SkipMisc() || !More() || *m_p != '<')
        return nullptr;
    ++m_p;
    auto root = std::make_unique<CLxXmlNode>();
    bool open = false;
    if (!ReadStartTag(root.get(), &open))
        return nullptr;
    std::vector<CLxXmlNode*> stack;
    // A self-closing root leaves the stack empty, so the loop does not run.
    if (open)
        stack.push_back(root.get());
    while (!stack.empty()) {
        CLxXmlNode* top = stack.back();
        if (!More())
            return nullptr;
        if (*m_p != '<') {
            const char* b = m_p;
            while (More() && *m_p != '<')
                ++m_p;
            top->m_text.append(b, m_p);
            continue;
        }
        if (StartsWith("</")) {
            m_p += 2;
            std::string name;
            // The end tag must name the innermost open element; <a><b></a> fails.
            if (!ReadName(&name) || name != top->m_name)
                return nullptr;
            SkipSpace();
            if (!More() || *m_p != '>')
                return nullptr;
            ++m_p;
            // Blank text around child elements is dropped, while a leaf's text is kept even when
            // all blank. E.g. <a> <b/> </a> leaves a with empty text.
            if (!top->m_children.empty() && AllSpace(top->m_text))
                top->m_text.clear();
            stack.pop_back();
        } else if (StartsWith("<!--")) {
            m_p += 4;
            if (!SkipPast("-->"))
                return nullptr;
        } else if (StartsWith("<![CDATA[")) {
            m_p += 9;
            const char* b = m_p;
            if (!SkipPast("]]>"))
                return nullptr;
            // m_p now sits after "]]>", so m_p - 3 ends the contents just before it.
            top->m_text.append(b, m_p - 3);
        } else if (StartsWith("<?")) {
            if (!SkipPast("?>"))
                return nullptr;
        } else {
            ++m_p;
            // A child under MaxDepth open elements fails the parse, even a self-closing one, so
            // the stack never holds more than MaxDepth nodes.
            if (static_cast<int>(stack.size()) >= CLxXmlNode::MaxDepth)
                return nullptr;
            auto child = std::make_unique<CLxXmlNode>();
            if (!ReadStartTag(child.get(), &open))
                return nullptr;
            // m_index is the child's position in m_children, which GetNextChild uses to step to
            // the next sibling.
            child->m_parent = top;
            child->m_index = top->m_children.size();
            CLxXmlNode* raw = child.get();
            top->m_children.push_back(std::move(child));
            if (open)
                stack.push_back(raw);
        }
    }
    // After the root only whitespace, comments, processing instructions and a DOCTYPE may follow;
    // any other byte, such as a second root, fails.
    if (!SkipMisc() || More())
        return nullptr;
    return root;
}

CLxXmlNode::~CLxXmlNode() = default;

void CLxXmlNode::Clear()
{
    m_name.clear();
    m_text.clear();
    m_attributes.clear();
    m_children.clear();
}

// Clears this node first, so a null text or a failed parse leaves it nameless with no children. On
// success the parsed root becomes its only child and is returned.
CLxXmlNode* CLxXmlNode::ParseXml(const char* text, size_t length)
{
    Clear();
    if (!text)
        return nullptr;
    LxXmlReader reader(text, length);
    std::unique_ptr<CLxXmlNode> root = reader.Read();
    if (!root)
        return nullptr;
    root->m_parent = this;
    root->m_index = 0;
    m_children.push_back(std::move(root));
    return m_children.front().get();
}

const char* CLxXmlNode::GetAttribute(const char* name) const
{
    if (!name)
        return nullptr;
    // Names compare exactly, and the first of repeated keys wins.
    for (const auto& a : m_attributes)
        if (a.first == name)
            return a.second.c_str();
    return nullptr;
}

CLxXmlNode* CLxXmlNode::GetFirstChild() const
{
    return m_children.empty() ? nullptr : m_children.front().get();
}

// Steps by the cursor's stored index, so each step takes constant time. A null cursor, or one
// whose m_parent is another node, gives null.
CLxXmlNode* CLxXmlNode::GetNextChild(const CLxXmlNode* cursor) const
{
    if (!cursor || cursor->m_parent != this)
        return nullptr;
    const size_t next = cursor->m_index + 1;
    return next < m_children.size() ? m_children[next].get() : nullptr;
}

// Decodes a NUL-terminated text with Decode; a null text gives an empty string.
std::string CLxXmlNode::DecodeEntities(const char* text)
{
    std::string out;
    if (text)
        LxXmlReader::Decode(text, text + std::strlen(text), &out);
    return out;
}

// Returns the first direct child with that exact name; grandchildren are not searched.
CLxXmlNode* CLxXmlNode::FindChild(const char* name) const
{
    if (!name)
        return nullptr;
    for (const auto& c : m_children)
        if (c->m_name == name)
            return c.get();
    return nullptr;
}
