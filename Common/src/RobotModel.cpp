#include "RobotModel.h"

#include "CConfigs.h"

#include <QDomElement>
#include <QFile>
#include <QXmlStreamReader>

#include <memory>
#include <vector>

namespace {

// The value of an ID or InitAngle element: only a plain text node counts (a comment or
// a CDATA section leaves the field at 0); text that is not a number gives 0.
bool readValue(const QDomElement& element, int& value)
{
    const QDomNode first = element.firstChild();
    if (first.nodeType() != QDomNode::TextNode)
        return false;
    value = first.nodeValue().toInt();
    return true;
}


// The element walk of the model file done on a token stream, with the same rules as the
// element form below: only the document element's children and the children of Motor
// elements are looked at; any other element is skipped with its content; an ID or
// InitAngle counts when its first child is text (whitespace-only text is no child, as in
// a document tree), and sets the record created last.
class ModelStreamReader
{
public:
    ModelStreamReader(QIODevice* device, std::vector<std::unique_ptr<__stMotorInfo>>& out)
        : m_reader(device), m_out(out)
    {
        // Element names are compared as written, prefixes included.
        m_reader.setNamespaceProcessing(false);
    }

    // False for a file that is not well-formed XML.
    bool read()
    {
        while (!m_reader.atEnd()) {
            switch (m_reader.readNext()) {
            case QXmlStreamReader::StartElement: startElement(); break;
            case QXmlStreamReader::EndElement: endElement(); break;
            case QXmlStreamReader::Characters:
                if (m_field && !m_reader.isCDATA())
                    m_text += m_reader.text();
                else
                    settleField();
                break;
            case QXmlStreamReader::Comment:
            case QXmlStreamReader::ProcessingInstruction:
            case QXmlStreamReader::EntityReference:
                settleField();
                break;
            default: break;
            }
        }
        return !m_reader.hasError() && m_rootSeen;
    }

private:
    void startElement()
    {
        if (m_field) {
            settleField(); // an element as the value's first child
            m_skipDepth = 2; // the value element and this child
            return;
        }
        if (m_skipDepth > 0) {
            ++m_skipDepth;
            return;
        }
        if (!m_rootSeen) {
            m_rootSeen = true; // the document element itself is never a motor
            return;
        }
        const QStringRef name = m_reader.qualifiedName();
        if (name == QLatin1String("Motor")) {
            m_out.push_back(std::make_unique<__stMotorInfo>());
            m_current = m_out.back().get();
            ++m_motorDepth;
        } else if (name == QLatin1String("ID")) {
            beginField(m_current ? &m_current->nID : &m_ignored);
        } else if (name == QLatin1String("InitAngle")) {
            beginField(m_current ? &m_current->nAngle : &m_ignored);
        } else {
            m_skipDepth = 1;
        }
    }

    void endElement()
    {
        if (m_field) {
            settleField();
            return; // the value element closes
        }
        if (m_skipDepth > 0)
            --m_skipDepth;
        else if (m_motorDepth > 0)
            --m_motorDepth;
    }

    void beginField(int* field)
    {
        m_field = field;
        m_text.clear();
    }

    // The value's first child is decided: text before it (if any) is the value. The rest
    // of the value element is skipped.
    void settleField()
    {
        if (!m_field)
            return;
        if (!m_text.trimmed().isEmpty())
            *m_field = m_text.toInt();
        m_field = nullptr;
        m_text.clear();
        if (m_reader.tokenType() != QXmlStreamReader::EndElement
            && m_reader.tokenType() != QXmlStreamReader::StartElement)
            m_skipDepth = 1;
    }

    QXmlStreamReader m_reader;
    std::vector<std::unique_ptr<__stMotorInfo>>& m_out;
    __stMotorInfo* m_current = nullptr; // the record created last
    int* m_field = nullptr;             // the ID or InitAngle being read
    int m_ignored = 0;                  // values met before the first Motor
    QString m_text;
    bool m_rootSeen = false;
    int m_motorDepth = 0; // open Motor elements
    int m_skipDepth = 0;  // open elements of a skipped subtree
};

} // namespace

void ReadModelXml(const QString& path, std::vector<__stMotorInfo*>& motors)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Read as a stream: a document tree (and a recursive parse) of a deeply nested file
    // would exhaust the stack. Records are kept only when the whole file parses.
    std::vector<std::unique_ptr<__stMotorInfo>> found;
    if (ModelStreamReader(&file, found).read()) {
        for (auto& motor : found)
            motors.push_back(motor.release());
    }
}

void ReadModelXml(const QDomElement& element, std::vector<__stMotorInfo*>& motors)
{
    // Depth-first walk in document order, descending only into Motor elements. An explicit
    // stack keeps a deeply nested file from exhausting the call stack.
    __stMotorInfo* current = nullptr; // the record created last during this read
    std::vector<QDomNode> resume;     // where to continue after each Motor's children
    QDomNode node = element.firstChild();
    for (;;) {
        if (node.isNull()) {
            if (resume.empty())
                break;
            node = resume.back();
            resume.pop_back();
            continue;
        }
        const QDomNode next = node.nextSibling();
        if (node.isElement()) {
            const QDomElement child = node.toElement();
            const QString name = child.tagName();
            if (name == QLatin1String("Motor")) {
                current = new __stMotorInfo;
                motors.push_back(current);
                resume.push_back(next);
                node = child.firstChild();
                continue;
            }
            int value = 0;
            if (current && name == QLatin1String("ID") && readValue(child, value))
                current->nID = value;
            else if (current && name == QLatin1String("InitAngle") && readValue(child, value))
                current->nAngle = value;
        }
        node = next;
    }
}

int getMotorCount()
{
    std::vector<__stMotorInfo*> motors;
    ReadModelXml(CConfigs::getLocalRobotPath(QStringLiteral("Nelvix.xml")), motors);
    const int count = static_cast<int>(motors.size());
    for (__stMotorInfo* motor : motors)
        delete motor;
    return count;
}
