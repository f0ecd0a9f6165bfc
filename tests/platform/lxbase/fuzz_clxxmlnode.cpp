/*
 * Fuzzes the XML reader: each tree that parses is walked in full, and the process aborts on excess
 * depth, a wrong parent link or an unnamed child.
 */
#include "CLxXmlNode.h"

#include <cstdint>
#include <cstdlib>

namespace
{

// Walks the whole tree so that every node is read back.
size_t Walk(const CLxXmlNode* node, int depth)
{
    if (depth > CLxXmlNode::MaxDepth + 1)
        std::abort();
    size_t n = 1;
    for (CLxXmlNode* c = node->GetFirstChild(); c; c = node->GetNextChild(c)) {
        if (c->GetParent() != node || !c->GetName()[0])
            std::abort();
        n += Walk(c, depth + 1);
    }
    // Every node's text goes through the entity decoder, and the result is dropped.
    CLxXmlNode::DecodeEntities(node->GetText());
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CLxXmlNode doc;
    if (CLxXmlNode* root = doc.ParseXml(reinterpret_cast<const char*>(data), size))
        Walk(root, 1);
    return 0;
}
