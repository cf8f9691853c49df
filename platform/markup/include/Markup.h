#pragma once
// CMarkup: an XML document with a cursor, in the manner the download records are read
// and written: find an element among the siblings after the current one, step into it
// and out again, add, remove, and get or set attributes of the current element.
//
// Texts (paths, names, attribute values) pass as UTF-8. Attribute order is kept as
// written; setting an attribute that exists replaces its value in place. Save writes
// the declaration given to SetDoc (or the standard UTF-8 one) followed by CR LF, then
// one element per line, and replaces the file atomically, so neither a crash nor a full
// disk ever leaves half a file. Attribute values keep quotes, ampersands, line breaks and
// tabs (written as character references).

#include <memory>
#include <string>

class CMarkup
{
public:
    CMarkup();
    ~CMarkup();
    CMarkup(const CMarkup&) = delete;
    CMarkup& operator=(const CMarkup&) = delete;

    // Reads and parses the file; false (document unchanged) when it cannot be read or
    // is not well-formed XML with a root element, and error (when given) then says why.
    bool Load(const std::string& path, std::string* error = nullptr);
    // Replaces the document by text; a text holding only a declaration gives an empty
    // document that keeps that declaration. False when the text does not parse.
    bool SetDoc(const std::string& text);
    // The document as Save writes it.
    std::string GetDoc() const;
    // Writes the document; false when the file cannot be written, and error (when given)
    // then receives the system's reason.
    bool Save(const std::string& path, std::string* error = nullptr) const;

    // Moves to the next sibling element named name (any element for an empty name) after
    // the current one, at the current level. False (position unchanged) when none follows.
    bool FindElem(const std::string& name = std::string());
    // Makes the current element the level to search in, with no current element.
    bool IntoElem();
    // Back to the level above; its element becomes the current one.
    bool OutOfElem();
    // Removes the current element; the one before it becomes current.
    bool RemoveElem();
    // Adds an element after the current one (at the end when there is none) and makes it
    // current. An empty value adds an empty element.
    bool x_AddElem(const std::string& name, const std::string& value = std::string());

    bool x_SetAttrib(const std::string& name, const std::string& value);
    bool x_SetAttrib(const std::string& name, long long value);
    // The attribute's value, empty when the current element lacks it.
    std::string x_GetAttrib(const std::string& name) const;
    // The current element's name, empty when there is none.
    std::string GetTagName() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
