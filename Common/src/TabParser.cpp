#include "TabParser.h"

#include <QFile>
#include <QStringList>

#include <algorithm>

#include <set>
#include <unordered_map>

namespace {

const QString kEntryName = QStringLiteral("Main");
constexpr int kLineBufferSize = 1024;
constexpr int kNamePosition = 8; // after "function"

const DataToken* asData(const Token* token)
{
    return dynamic_cast<const DataToken*>(token);
}

Function* calleeOf(const Token* token)
{
    const auto* call = dynamic_cast<const FunToken*>(token);
    return call ? call->m_pFunction : nullptr;
}

// Name of a function head: from position 8 up to the first "(", or to the end when
// the "(" is missing or lies earlier.
QString headName(const QString& line)
{
    const int paren = line.indexOf(QLatin1Char('('));
    if (paren < kNamePosition)
        return line.mid(kNamePosition).trimmed();
    return line.mid(kNamePosition, paren - kNamePosition).trimmed();
}

std::vector<int> moveValues(const QString& line)
{
    QString inner = line.mid(4).trimmed();
    inner = inner.mid(1, inner.length() - 2).trimmed(); // drop the parentheses
    std::vector<int> values;
    const QStringList pieces = inner.split(QLatin1Char(','));
    values.reserve(size_t(pieces.size()));
    for (const QString& piece : pieces)
        values.push_back(piece.trimmed().toInt()); // not a number reads as 0
    return values;
}

// What flattening a function yields, computed once per function: the number of tokens
// of the functions it lists (saturated above the limit) and the calls worth following
// (those before its first MOVE that list something).
struct FlatInfo
{
    long long tokens = 0;
    bool listsItself = false;
    std::vector<Function*> calls;
};

enum class Visit { Active, Done };

// Depth-first over calls before each function's first MOVE, without recursion so that
// long call chains cannot exhaust the stack. Fails on a cycle, which flattening would
// follow for ever.
bool summarise(Function* root, std::unordered_map<const Function*, FlatInfo>& info)
{
    struct Step
    {
        Function* fn;
        size_t next;
        FlatInfo sum;
    };
    std::unordered_map<const Function*, Visit> state;
    std::vector<Step> stack;
    state[root] = Visit::Active;
    stack.push_back({root, 0, {}});

    while (!stack.empty()) {
        Step& top = stack.back();
        if (top.next < top.fn->m_tokens.size()) {
            const Token* token = top.fn->m_tokens[top.next++];
            if (asData(token)) {
                top.sum.listsItself = true;
                top.sum.tokens += (long long)top.fn->m_tokens.size();
                top.next = top.fn->m_tokens.size();
                continue;
            }
            Function* callee = calleeOf(token);
            if (!callee || callee->m_tokens.empty())
                continue;
            const auto seen = state.find(callee);
            if (seen == state.end()) {
                state[callee] = Visit::Active;
                stack.push_back({callee, 0, {}}); // invalidates top
                continue;
            }
            if (seen->second == Visit::Active)
                return false;
            const FlatInfo& done = info[callee];
            if (done.tokens > 0) {
                top.sum.tokens += done.tokens;
                top.sum.calls.push_back(callee);
            }
        } else {
            Function* fn = top.fn;
            FlatInfo sum = std::move(top.sum);
            if (sum.tokens > CTabParser::kMaxTokens)
                sum.tokens = CTabParser::kMaxTokens + 1;
            const long long tokens = sum.tokens;
            info[fn] = std::move(sum);
            state[fn] = Visit::Done;
            stack.pop_back();
            if (!stack.empty() && tokens > 0) {
                stack.back().sum.tokens += tokens;
                stack.back().sum.calls.push_back(fn);
            }
        }
    }
    return true;
}

} // namespace

Function::~Function()
{
    ClearTokens();
}

void Function::ClearTokens()
{
    for (Token* token : m_tokens)
        delete token;
    m_tokens.clear();
}

CTabParser::~CTabParser()
{
    ReleaseCache();
}

bool CTabParser::ReadTab(const QString& path, std::vector<Function*>& out)
{
    ReleaseCache();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;

    QString current;
    Function* entry = nullptr;
    char buffer[kLineBufferSize];
    while (!file.atEnd()) {
        std::fill(buffer, buffer + kLineBufferSize, 0);
        // Longer lines arrive in pieces of 1023 bytes, each handled as a line.
        if (file.readLine(buffer, kLineBufferSize) < 0)
            break;
        HandleLine(QString::fromUtf8(buffer).trimmed(), current, entry);
    }
    file.close();

    if (!entry)
        return true;
    return GetDataFunctionList(entry, out);
}

void CTabParser::HandleLine(const QString& line, QString& current, Function*& entry)
{
    const QString upper = line.toUpper();
    if (upper.contains(QLatin1String("FUNCTION"))) {
        current = headName(line);
        if (!ExistCacheFunction(current)) {
            auto* fn = new Function(current);
            AddCacheFunction(current, fn);
            if (current == kEntryName)
                entry = fn;
        }
    } else if (upper.contains(QLatin1String("MOVE"))) {
        if (Function* fn = GetCacheFunction(current)) {
            auto* token = new DataToken;
            token->m_values = moveValues(line);
            fn->m_tokens.push_back(token);
        }
    } else if (upper.contains(QLatin1String("END"))) {
        // closes a function; the next head names the following one
    } else if (line.contains(QLatin1Char('(')) && line.contains(QLatin1Char(')'))) {
        if (Function* fn = GetCacheFunction(current)) {
            const QString callee = line.left(line.indexOf(QLatin1Char('('))).trimmed();
            // A call may come before the callee's head: it is made empty and filled later.
            fn->m_tokens.push_back(new FunToken(FindOrCreate(callee)));
        }
    }
}

Function* CTabParser::FindOrCreate(const QString& name)
{
    if (Function* fn = GetCacheFunction(name))
        return fn;
    auto* fn = new Function(name);
    AddCacheFunction(name, fn);
    return fn;
}

bool CTabParser::GetDataFunctionList(Function* fn, std::vector<Function*>& out)
{
    if (!fn || fn->m_tokens.empty())
        return true;

    // Count first: the whole result is known before a single entry is appended, so a
    // script whose functions call the next one twice cannot grow the list exponentially.
    std::unordered_map<const Function*, FlatInfo> info;
    if (!summarise(fn, info) || info[fn].tokens > kMaxTokens)
        return false;

    // Then expand, following only calls that list something.
    struct Step
    {
        const Function* fn;
        size_t next;
    };
    std::vector<Step> stack{{fn, 0}};
    while (!stack.empty()) {
        Step& top = stack.back();
        const FlatInfo& flat = info[top.fn];
        if (top.next < flat.calls.size()) {
            Function* callee = flat.calls[top.next++];
            stack.push_back({callee, 0});
            continue;
        }
        if (flat.listsItself)
            out.push_back(const_cast<Function*>(top.fn));
        stack.pop_back();
    }
    return true;
}

void CTabParser::ReleaseCache()
{
    // Several names can refer to one function: free each once.
    std::set<Function*> owned;
    for (const auto& entry : m_cache)
        owned.insert(entry.second);
    m_cache.clear();
    for (Function* fn : owned)
        delete fn;
}

void CTabParser::ReleaseCache(Function* fn)
{
    if (!fn)
        return;
    std::set<Function*> reached{fn};
    std::vector<Function*> pending{fn};
    while (!pending.empty()) {
        Function* current = pending.back();
        pending.pop_back();
        for (const Token* token : current->m_tokens) {
            Function* callee = calleeOf(token);
            if (callee && reached.insert(callee).second)
                pending.push_back(callee);
        }
    }
    // Tokens go first so that no call points at a function freed before it.
    for (Function* f : reached)
        f->ClearTokens();
    for (Function* f : reached)
        RemoveCacheFunction(f);
}

void CTabParser::RemoveCacheFunction(const Function* fn)
{
    if (!fn)
        return;
    bool cached = false;
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        if (it->second == fn) {
            cached = true;
            it = m_cache.erase(it);
        } else {
            ++it;
        }
    }
    if (cached)
        delete fn;
}

void CTabParser::RemoveCacheFunction(const QString& name)
{
    RemoveCacheFunction(GetCacheFunction(name));
}

Function* CTabParser::GetCacheFunction(const QString& name) const
{
    const auto it = m_cache.find(name);
    return it == m_cache.end() ? nullptr : it->second;
}

Function* CTabParser::GetCacheFunction(const Function* fn) const
{
    if (!fn)
        return nullptr;
    for (const auto& entry : m_cache)
        if (entry.second == fn)
            return entry.second;
    return nullptr;
}

bool CTabParser::ExistCacheFunction(const QString& name) const
{
    return GetCacheFunction(name) != nullptr;
}

bool CTabParser::ExistCacheFunction(const Function* fn) const
{
    return GetCacheFunction(fn) != nullptr;
}

void CTabParser::AddCacheFunction(const QString& name, Function* fn)
{
    if (!fn)
        return;
    auto& slot = m_cache[name];
    if (slot == fn)
        return;
    Function* previous = slot;
    slot = fn;
    // A replaced function no other entry refers to would otherwise be lost.
    if (previous && !GetCacheFunction(previous))
        delete previous;
}

namespace {

bool hasHead(const std::vector<QString>& lines, const QString& name)
{
    for (const QString& line : lines)
        if (line.contains(QLatin1String("function")) && headName(line) == name)
            return true;
    return false;
}

QString moveLine(const std::vector<int>& values)
{
    QStringList parts;
    for (int value : values)
        parts << QString::asprintf("%5d", value);
    return QStringLiteral("    Move(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace

bool CTabParser::WriteTab(const Function* fn, std::vector<QString>& lines)
{
    if (!fn)
        return false;
    // The written function becomes readable by name, as a read script's functions are.
    if (!ExistCacheFunction(fn))
        AddCacheFunction(fn->m_strName, const_cast<Function*>(fn));
    // Depth-first like the calls themselves; each function's body goes before its own
    // "end", whose index does not move because callees are written after it.
    struct Step
    {
        const Function* fn;
        size_t next;
        size_t endLine;
    };
    auto begin = [&lines](const Function* f) {
        lines.push_back(QStringLiteral("function ") + f->m_strName + QStringLiteral("()"));
        lines.push_back(QStringLiteral("end"));
        return Step{f, 0, lines.size() - 1};
    };
    std::vector<Step> stack{begin(fn)};
    while (!stack.empty()) {
        Step& top = stack.back();
        if (top.next >= top.fn->m_tokens.size()) {
            stack.pop_back();
            continue;
        }
        const Token* token = top.fn->m_tokens[top.next++];
        if (const DataToken* data = asData(token)) {
            lines.insert(lines.begin() + long(top.endLine), moveLine(data->m_values));
            ++top.endLine;
        } else if (const Function* callee = calleeOf(token)) {
            lines.insert(lines.begin() + long(top.endLine),
                         QStringLiteral("    ") + callee->m_strName + QStringLiteral("()"));
            ++top.endLine;
            if (!hasHead(lines, callee->m_strName))
                stack.push_back(begin(callee)); // invalidates top
        }
    }
    return true;
}

bool CTabParser::WriteTab(const Function* fn, const QString& path)
{
    if (!fn)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    std::vector<QString> lines;
    WriteTab(fn, lines);
    QByteArray text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += "\r\n";
        text += lines[i].toUtf8();
    }
    const bool written = file.write(text) == text.size();
    file.close();
    return written;
}
