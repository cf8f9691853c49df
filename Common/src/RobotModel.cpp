#include "RobotModel.h"

#include "CConfigs.h"

#include <QDomDocument>
#include <QFile>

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

} // namespace

void ReadModelXml(const QString& path, std::vector<__stMotorInfo*>& motors)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QDomDocument doc;
    // QDomDocument keeps what it parsed before an error: a malformed file gives no records.
    if (!doc.setContent(&file))
        return;
    ReadModelXml(doc.documentElement(), motors);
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
