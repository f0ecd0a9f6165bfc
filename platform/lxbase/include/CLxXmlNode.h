#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// An XML element with its name, its text and its child elements. ParseXml reads a whole document
// into the node it is called on and returns the root element, owned by that node. The reader is
// lenient where the family's writers are (a bare "&" in text) and strict elsewhere: truncated or
// unbalanced input, binary data or nesting deeper than 256 gives null.
//
// Texts and attribute values come as written, entity references unresolved: the family's writers
// escape only what they choose (a URL's "&", never a folder's) and undo exactly that themselves, so
// resolving here would change a text that holds "&amp;" literally. DecodeEntities resolves them.
class CLxXmlNode
{
public:
    CLxXmlNode() = default;
    ~CLxXmlNode();
    CLxXmlNode(const CLxXmlNode&) = delete;
    CLxXmlNode& operator=(const CLxXmlNode&) = delete;

    CLxXmlNode* ParseXml(const char* text, size_t length);

    const char* GetName() const { return m_name.c_str(); }
    // Character data of this element (CDATA included); whitespace between child elements does not count.
    const char* GetText() const { return m_text.c_str(); }
    // The attribute's value, null when absent.
    const char* GetAttribute(const char* name) const;

    CLxXmlNode* GetFirstChild() const;
    // The child after cursor, null at the end or when cursor is not a child of this node.
    CLxXmlNode* GetNextChild(const CLxXmlNode* cursor) const;
    // The first child of that name, null when none.
    CLxXmlNode* FindChild(const char* name) const;
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    CLxXmlNode* GetParent() const { return m_parent; }

    // Resolves the five named entities and numeric character references; anything else stays as written.
    static std::string DecodeEntities(const char* text);

    static constexpr int MaxDepth = 256;

private:
    friend class LxXmlReader;
    void Clear();

    std::string m_name;
    std::string m_text;
    std::vector<std::pair<std::string, std::string>> m_attributes;
    std::vector<std::unique_ptr<CLxXmlNode>> m_children;
    CLxXmlNode* m_parent = nullptr;
    size_t m_index = 0;
};
