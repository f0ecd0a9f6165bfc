#include "CLxUrl.h"

#include <cctype>
#include <cstring>

namespace
{

typedef std::vector<std::pair<std::string, std::string>> Params;

// Letter first, then letters, digits, '+', '.' or '-'.
bool ValidScheme(const std::string& s)
{
    if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0])))
        return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '.' && c != '-')
            return false;
    return true;
}

bool ValidKey(const std::string& k)
{
    if (k.empty())
        return false;
    for (char c : k)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '.' && c != '-')
            return false;
    return true;
}

bool AllDigits(const std::string& s)
{
    // Accepts 1 to 20 digits.
    if (s.empty() || s.size() > 20)
        return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// Finds a download range "&from=X&len=D" closing value; on success value keeps what comes before it.
bool PeelRange(std::string& value, std::string* from, std::string* len)
{
    // Searches from the end: for "a&b.txt&from=10&len=20" len is 20, from is 10 and value becomes
    // "a&b.txt".
    const size_t lenPos = value.rfind("&len=");
    if (lenPos == std::string::npos || !AllDigits(value.substr(lenPos + 5)))
        return false;
    const size_t fromPos = value.rfind("&from=", lenPos);
    // The from part must sit before &len= and may be empty, but may not contain '&'.
    if (fromPos == std::string::npos || fromPos + 6 > lenPos)
        return false;
    const std::string x = value.substr(fromPos + 6, lenPos - fromPos - 6);
    if (x.find('&') != std::string::npos)
        return false;
    *from = x;
    *len = value.substr(lenPos + 5);
    value.resize(fromPos);
    return true;
}

} // namespace

bool CLxUrl::IsRestKey(const char* key)
{
    return key && (std::strcmp(key, "filename") == 0 || std::strcmp(key, "pathname") == 0);
}

bool CLxUrl::Split(const char* text, std::string* scheme, std::string* head, Params* params)
{
    if (!text)
        return false;
    const std::string t(text);
    const size_t colon = t.find("://");
    if (colon == std::string::npos)
        return false;
    std::string s = t.substr(0, colon);
    if (!ValidScheme(s))
        return false;
    const std::string rest = t.substr(colon + 3);
    const size_t eq = rest.find('=');
    Params out;
    std::string h;
    // Without any '=' the whole rest is the head and there are no params.
    if (eq == std::string::npos) {
        h = rest;
    } else {
        const size_t slash = rest.rfind('/', eq);
        std::string p;
        if (slash == std::string::npos) {
            // No slash before the first '=' means an empty head and the whole rest is params.
            p = rest;
        } else if (slash == 0) {
            // an empty head is written without the slash; "x:///k=v" has no reading of its own
            return false;
        } else {
            h = rest.substr(0, slash);
            p = rest.substr(slash + 1);
        }
        size_t pos = 0;
        for (;;) {
            const size_t e = p.find('=', pos);
            // Every '&'-separated piece needs an '=', so "a=1&b" fails.
            if (e == std::string::npos)
                return false;
            std::string key = p.substr(pos, e - pos);
            if (!ValidKey(key))
                return false;
            // A rest key ends the scan, taking everything after its '=' as its value.
            if (IsRestKey(key.c_str())) {
                std::string value = p.substr(e + 1);
                std::string from, len;
                const bool range = PeelRange(value, &from, &len);
                out.emplace_back(key, value);
                if (range) {
                    out.emplace_back("from", from);
                    out.emplace_back("len", len);
                }
                break;
            }
            const size_t amp = p.find('&', e + 1);
            // A value runs to the next '&' or the end and may be empty.
            out.emplace_back(key, p.substr(e + 1, amp == std::string::npos ? std::string::npos : amp - e - 1));
            if (amp == std::string::npos)
                break;
            pos = amp + 1;
        }
    }
    // The outputs are written only on success.
    if (scheme)
        *scheme = s;
    if (head)
        *head = h;
    if (params)
        params->swap(out);
    return true;
}

int CLxUrl::Compose(const char* scheme, const char* head, const Params& params, std::string* text)
{
    const std::string s = scheme ? scheme : "";
    const std::string h = head ? head : "";
    // A head with '=' would be read back as params, so it is refused.
    if (!ValidScheme(s) || h.find('=') != std::string::npos)
        return -1;
    std::string out = s + "://" + h;
    for (size_t i = 0; i < params.size(); ++i) {
        const std::string& key = params[i].first;
        const std::string& value = params[i].second;
        if (!ValidKey(key))
            return -1;
        // The first param is joined with '/' unless the head is empty, matching how Split finds
        // the head.
        out += i == 0 ? (h.empty() ? "" : "/") : "&";
        out += key + "=" + value;
        if (!IsRestKey(key.c_str())) {
            // A '&' would split the value on reading back.
            if (value.find('&') != std::string::npos)
                return -1;
            continue;
        }
        // A rest value at the end must not itself end like a download range, or Split would peel
        // it into from and len.
        if (i + 1 == params.size()) {
            std::string probe = value, from, len;
            if (PeelRange(probe, &from, &len))
                return -1;
            break;
        }
        // only a download range may follow a rest value
        if (i + 3 != params.size() || params[i + 1].first != "from" || params[i + 2].first != "len" ||
            params[i + 1].second.find('&') != std::string::npos || !AllDigits(params[i + 2].second))
            return -1;
        // Written in the form PeelRange reads back.
        out += "&from=" + params[i + 1].second + "&len=" + params[i + 2].second;
        break;
    }
    if (text)
        *text = out;
    return 0;
}

bool CLxUrl::Parse(const char* text)
{
    Clear();
    if (!text || !Split(text, &m_scheme, &m_head, &m_params)) {
        Clear();
        return false;
    }
    m_text = text;
    m_valid = true;
    return true;
}

bool CLxUrl::Parse(const char* text, size_t length)
{
    // An embedded NUL would cut the text short once it becomes a C string, so such input is
    // refused.
    if (!text || std::memchr(text, 0, length)) {
        Clear();
        return false;
    }
    return Parse(std::string(text, length).c_str());
}

void CLxUrl::Clear()
{
    m_text.clear();
    m_scheme.clear();
    m_head.clear();
    m_params.clear();
    m_valid = false;
}

const char* CLxUrl::GetKey(int index) const
{
    if (index < 0 || index >= GetParamCount())
        return nullptr;
    return m_params[static_cast<size_t>(index)].first.c_str();
}

const char* CLxUrl::GetValue(int index) const
{
    if (index < 0 || index >= GetParamCount())
        return nullptr;
    return m_params[static_cast<size_t>(index)].second.c_str();
}

// Returns the value of the first pair with that key.
const char* CLxUrl::GetParam(const char* key) const
{
    if (!key)
        return nullptr;
    for (const auto& p : m_params)
        if (p.first == key)
            return p.second.c_str();
    return nullptr;
}

void CLxUrl::SetScheme(const char* scheme)
{
    m_scheme = scheme ? scheme : "";
    m_valid = false;
}

void CLxUrl::SetHead(const char* head)
{
    m_head = head ? head : "";
    m_valid = false;
}

void CLxUrl::AddParam(const char* key, const char* value)
{
    m_params.emplace_back(key ? key : "", value ? value : "");
    m_valid = false;
}

// Replaces the first pair with that key, otherwise appends a new one.
void CLxUrl::SetParam(const char* key, const char* value)
{
    for (auto& p : m_params) {
        if (key && p.first == key) {
            p.second = value ? value : "";
            m_valid = false;
            return;
        }
    }
    AddParam(key, value);
}

void CLxUrl::RemoveParams()
{
    m_params.clear();
    m_valid = false;
}

// On failure the text is cleared and m_valid stays false, e.g. after a key holding characters
// other than letters, digits, '_', '.' or '-'.
int CLxUrl::Build()
{
    std::string text;
    if (Compose(m_scheme.c_str(), m_head.c_str(), m_params, &text) != 0) {
        m_text.clear();
        m_valid = false;
        return -1;
    }
    m_text = text;
    m_valid = true;
    return 0;
}
