/*
 * Keeps a pugixml document with a cursor made of a level and a current element within it. Load and
 * SetDoc parse into a separate document and replace the held one only on success, then put the
 * cursor at the top with no current element. FindElem, IntoElem, OutOfElem, RemoveElem and
 * x_AddElem move that cursor, and the attribute calls act on its current element. GetDoc writes
 * the text itself through writeNode: the kept declaration, CR LF line ends and escaped values.
 * Save hands that text to CWholeFile.
 */
#include "Markup.h"

#include "CWholeFile.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <pugixml.hpp>

#include <cstring>
#include <utility>

namespace {

const char* const kStandardDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// Attribute values and text keep every character: besides the markup characters, line
// breaks and tabs are written as character references, because a parser folds literal
// ones in attribute values into spaces.
void appendEscaped(std::string& out, const char* text, bool attribute)
{
    // Runs of plain characters are found by strcspn (vectorised) and copied whole: a record
    // file is mostly plain text.
    const char* const special = attribute ? "&<>\"\r\n\t" : "&<>\r";
    const char* p = text;
    for (;;) {
        // strcspn also stops at the terminating NUL. For "a&b": run 1 copies "a", "&" becomes
        // "&amp;", then "b" is copied and the NUL returns.
        const size_t run = std::strcspn(p, special);
        out.append(p, run);
        p += run;
        switch (*p) {
        case '\0': return;
        case '&': out.append("&amp;", 5); break;
        case '<': out.append("&lt;", 4); break;
        case '>': out.append("&gt;", 4); break;
        case '"': out.append("&quot;", 6); break;
        // In text too, because XML line-end handling turns a literal CR into LF when the file is
        // read back.
        case '\r': out.append("&#13;", 5); break;
        case '\n': out.append("&#10;", 5); break;
        case '\t': out.append("&#9;", 4); break;
        default: break;
        }
        // Steps past the character just written as a reference.
        ++p;
    }
}

void writeNode(std::string& out, const pugi::xml_node& node)
{
    switch (node.type()) {
    case pugi::node_element: {
        out += '<';
        out += node.name();
        for (const pugi::xml_attribute& attr : node.attributes()) {
            // name=" appended as one piece (a record has twenty attributes)
            const char* name = attr.name();
            const size_t length = std::strlen(name);
            char head[64];
            // Names of up to 61 characters take one append; for "size" the piece is the 7
            // characters ` size="`.
            if (length + 3 <= sizeof head) {
                head[0] = ' ';
                std::memcpy(head + 1, name, length);
                head[length + 1] = '=';
                head[length + 2] = '"';
                out.append(head, length + 3);
            } else {
                out += ' ';
                out.append(name, length);
                out.append("=\"", 2);
            }
            appendEscaped(out, attr.value(), true);
            out += '"';
        }
        // A childless element closes itself, as in `<a x="1"/>`.
        if (!node.first_child()) {
            out += "/>\r\n";
            return;
        }
        // A single text child is written inline, as in `<a>text</a>`; any other content goes one
        // child per line.
        const bool onlyText = node.first_child() == node.last_child()
            && (node.first_child().type() == pugi::node_pcdata || node.first_child().type() == pugi::node_cdata);
        out += '>';
        if (onlyText) {
            // CDATA is written as escaped plain text, not as a CDATA section.
            appendEscaped(out, node.first_child().value(), false);
        } else {
            out += "\r\n";
            for (const pugi::xml_node& child : node.children())
                writeNode(out, child);
        }
        out += "</";
        out += node.name();
        out += ">\r\n";
        return;
    }
    case pugi::node_pcdata:
    case pugi::node_cdata:
        appendEscaped(out, node.value(), false);
        out += "\r\n";
        return;
    case pugi::node_comment:
        out += "<!--";
        out += node.value();
        out += "-->\r\n";
        return;
    default:
        return; // declarations and processing instructions: the declaration is our own
    }
}

} // namespace

struct CMarkup::Impl
{
    pugi::xml_document doc;
    std::string declaration = kStandardDeclaration;
    pugi::xml_node level;   // the element whose children are searched (the document at the top)
    pugi::xml_node current; // null: before the first child of level
    size_t loadedSize = 0;  // the size of the file read: what the written text will be near

    // With no current element, the first FindElem finds the root element.
    void reset()
    {
        level = doc;
        current = pugi::xml_node();
    }
};

CMarkup::CMarkup() : d(new Impl)
{
    d->reset();
}

CMarkup::~CMarkup() = default;

bool CMarkup::Load(const std::string& path, std::string* error)
{
    const auto fail = [error](const std::string& reason) {
        if (error)
            *error = reason;
        return false;
    };
    QFile file(QString::fromUtf8(path.c_str()));
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    // A failure leaves the held document, declaration and cursor untouched.
    pugi::xml_document parsed;
    const pugi::xml_parse_result result = parsed.load_buffer(bytes.constData(), size_t(bytes.size()));
    if (!result)
        return fail(result.description());
    // A file that parses but holds only a declaration or comments is refused here; SetDoc accepts
    // such text.
    if (!parsed.document_element())
        return fail("no root element");
    // Moved, not copied: a copy rebuilds every node and attribute, which costs more than
    // the parse itself on a record file of a few hundred downloads.
    d->doc = std::move(parsed);
    d->loadedSize = size_t(bytes.size());
    // The file's own declaration is not kept: Save writes the standard one after a Load.
    d->declaration = kStandardDeclaration;
    d->reset();
    return true;
}

bool CMarkup::SetDoc(const std::string& text)
{
    std::string declaration = kStandardDeclaration;
    std::string rest = text;
    // For `<?xml version="1.0"?><a/>`, the declaration runs through `?>` and `<a/>` is parsed.
    if (text.compare(0, 5, "<?xml") == 0) {
        const size_t end = text.find("?>");
        if (end == std::string::npos)
            return false;
        declaration = text.substr(0, end + 2);
        rest = text.substr(end + 2);
    }
    pugi::xml_document parsed;
    // Whitespace after the declaration gives an empty document with no parse.
    if (rest.find_first_not_of(" \t\r\n") != std::string::npos) {
        const pugi::xml_parse_result result = parsed.load_buffer(rest.data(), rest.size());
        if (!result)
            return false;
    }
    d->doc = std::move(parsed);
    d->declaration = declaration;
    d->reset();
    return true;
}

std::string CMarkup::GetDoc() const
{
    std::string out;
    // Room for the loaded text plus an eighth and 256 bytes for references and line ends; an
    // 80000-byte file reserves 90256.
    out.reserve(d->loadedSize + d->loadedSize / 8 + 256);
    out = d->declaration;
    out += "\r\n";
    for (const pugi::xml_node& child : d->doc.children())
        writeNode(out, child);
    return out;
}

bool CMarkup::Save(const std::string& path, std::string* error) const
{
    const std::string text = GetDoc();
    QString reason;
    if (CWholeFile::save(QString::fromUtf8(path.c_str()), text.data(), qint64(text.size()), &reason))
        return true;
    if (error)
        *error = reason.toStdString();
    return false;
}

bool CMarkup::FindElem(const std::string& name)
{
    // Starts after the current element, or at the level's first child when there is none, so
    // repeated FindElem("x") calls visit each "x" sibling in turn; text and comments are skipped.
    pugi::xml_node node = d->current ? d->current.next_sibling() : d->level.first_child();
    for (; node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element && (name.empty() || name == node.name())) {
            d->current = node;
            return true;
        }
    }
    return false;
}

bool CMarkup::IntoElem()
{
    if (!d->current)
        return false;
    // The next FindElem searches this element's children from the first.
    d->level = d->current;
    d->current = pugi::xml_node();
    return true;
}

bool CMarkup::OutOfElem()
{
    if (d->level == d->doc)
        return false;
    // The element just left becomes current, so FindElem goes on with its next sibling.
    d->current = d->level;
    d->level = d->level.parent();
    return true;
}

bool CMarkup::RemoveElem()
{
    if (!d->current)
        return false;
    // The nearest earlier element, skipping text and comments; null when the removed one came
    // first, so the next FindElem starts again from the level's first child.
    pugi::xml_node before = d->current.previous_sibling();
    while (before && before.type() != pugi::node_element)
        before = before.previous_sibling();
    d->level.remove_child(d->current);
    d->current = before;
    return true;
}

bool CMarkup::x_AddElem(const std::string& name, const std::string& value)
{
    if (name.empty())
        return false;
    // At the top level an add is refused while a root element exists.
    if (d->level == d->doc && d->doc.document_element())
        return false; // one root only
    pugi::xml_node added = d->current ? d->level.insert_child_after(pugi::node_element, d->current)
                                      : d->level.append_child(pugi::node_element);
    if (!added)
        return false;
    added.set_name(name.c_str());
    // The value becomes the element's text child, written inline by writeNode.
    if (!value.empty())
        added.text().set(value.c_str());
    d->current = added;
    return true;
}

bool CMarkup::x_SetAttrib(const std::string& name, const std::string& value)
{
    if (!d->current || name.empty())
        return false;
    // An existing attribute keeps its place; a new one goes after all others.
    pugi::xml_attribute attr = d->current.attribute(name.c_str());
    if (!attr)
        attr = d->current.append_attribute(name.c_str());
    return attr.set_value(value.c_str());
}

bool CMarkup::x_SetAttrib(const std::string& name, long long value)
{
    // -42 becomes "-42".
    return x_SetAttrib(name, std::to_string(value));
}

std::string CMarkup::x_GetAttrib(const std::string& name) const
{
    if (!d->current)
        return std::string();
    // A missing attribute gives pugixml's empty attribute, whose value is an empty string.
    return d->current.attribute(name.c_str()).value();
}

std::string CMarkup::GetTagName() const
{
    return d->current ? std::string(d->current.name()) : std::string();
}
