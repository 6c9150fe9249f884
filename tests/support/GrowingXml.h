#pragma once
// Small XML files whose declarations make a parser build far more than their
// size: a default attribute value the document declares is attached to every
// element it names, and an entity referred to in an attribute value is
// expanded at every reference.
#include <cstddef>
#include <string>

namespace tbtest
{
// The root `root` (with `rootAttributes`) holding `elements` empty elements
// "a", each of which gets the declared default value of `valueLength`
// characters.
inline std::string DeclaredDefaultsXml(const std::string& root, size_t valueLength, size_t elements,
                                       const std::string& rootAttributes = std::string())
{
    std::string text = "<!DOCTYPE " + root + " [<!ATTLIST a v CDATA \"" + std::string(valueLength, 'd') + "\">]>\n<" +
                       root + rootAttributes + ">";
    text.reserve(text.size() + elements * 4 + root.size() + 3);
    for (size_t i = 0; i < elements; ++i)
        text += "<a/>";
    return text + "</" + root + ">";
}

// The root holding `elements` elements "a" whose attribute names an entity
// of `entityLength` characters.
inline std::string AttributeEntitiesXml(const std::string& root, size_t entityLength, size_t elements,
                                        const std::string& rootAttributes = std::string())
{
    std::string text = "<!DOCTYPE " + root + " [<!ENTITY e \"" + std::string(entityLength, 'e') + "\">]>\n<" + root +
                       rootAttributes + ">";
    text.reserve(text.size() + elements * 12 + root.size() + 3);
    for (size_t i = 0; i < elements; ++i)
        text += "<a v=\"&e;\"/>";
    return text + "</" + root + ">";
}
}  // namespace tbtest
