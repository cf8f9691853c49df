#pragma once
// Reader of ".tab" action scripts: functions made of MOVE lines (one frame each) and
// calls of other functions, entered at "Main". Reading flattens the calls into the list
// of functions whose frames make up the action.
#include <QString>

#include <map>
#include <vector>

// A script token. Tokens are owned by their function.
class Token
{
public:
    virtual ~Token() = default;
};

// One MOVE line: its values in order (angles of motors 1 to 20, run ms, all ms).
class DataToken : public Token
{
public:
    std::vector<int> m_values;
};

// One call; the callee belongs to the parser's cache.
class FunToken : public Token
{
public:
    explicit FunToken(class Function* callee) : m_pFunction(callee) {}
    class Function* m_pFunction;
};

class Function
{
public:
    explicit Function(const QString& name) : m_strName(name) {}
    ~Function();
    Function(const Function&) = delete;
    Function& operator=(const Function&) = delete;

    void ClearTokens();

    QString m_strName;
    std::vector<Token*> m_tokens;
};

class CTabParser
{
public:
    // Scripts flattening to more tokens than this are refused.
    static constexpr int kMaxTokens = 65535;

    CTabParser() = default;
    ~CTabParser();
    CTabParser(const CTabParser&) = delete;
    CTabParser& operator=(const CTabParser&) = delete;

    // Reads the script and appends the flattened functions (borrowed from the cache,
    // valid until the cache is released) to out. False when the file does not open, when
    // flattening would follow a call cycle for ever, or when the flattened functions hold
    // more than kMaxTokens tokens; out is then unchanged. A script without "Main" gives
    // true and nothing.
    bool ReadTab(const QString& path, std::vector<Function*>& out);

    // Appends fn (when it has a MOVE) after the functions that its calls before the first
    // MOVE flatten to. Refuses, appending nothing, a call cycle on that path and a result
    // of more than kMaxTokens tokens.
    bool GetDataFunctionList(Function* fn, std::vector<Function*>& out);

    // Frees every cached function with its tokens and empties the cache.
    void ReleaseCache();
    // Frees fn and every cached function its calls reach, each once.
    void ReleaseCache(Function* fn);
    // Deletes fn and removes every cache entry that refers to it.
    void RemoveCacheFunction(const Function* fn);
    void RemoveCacheFunction(const QString& name);

    Function* GetCacheFunction(const QString& name) const;
    Function* GetCacheFunction(const Function* fn) const;
    bool ExistCacheFunction(const QString& name) const;
    bool ExistCacheFunction(const Function* fn) const;
    // The cache takes ownership of fn.
    void AddCacheFunction(const QString& name, Function* fn);

    // Script writer: fn's head, body and "end", then each callee not written yet. fn joins
    // the cache under its name when it is not cached yet; the cache owns it from then on.
    bool WriteTab(const Function* fn, const QString& path);
    bool WriteTab(const Function* fn, std::vector<QString>& lines);

private:
    void HandleLine(const QString& line, QString& current, Function*& entry);
    Function* FindOrCreate(const QString& name);

    std::map<QString, Function*> m_cache;
};
