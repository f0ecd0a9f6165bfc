#pragma once

#include <string>
#include <utility>
#include <vector>

// The engine URL: scheme "://" head ["/"] key "=" value ("&" key "=" value)*.
//
// The head ends at the last "/" before the first "="; without any "=" the whole rest is the head
// ("lxfs://localhost/media", "lxfs://local/"); with an empty head the parameters follow "//"
// directly ("lxfs://disk=D&idc=1&ids=1"). Keys are letters, digits, "_", "." and "-". Values are
// raw and end at the next "&", except that "filename" and "pathname" always come last and take
// the rest of the text: a path with "&" or "=" still names that path. A download range
// "&from=<time>&len=<digits>" may follow them; it is read off the end of the text.
//
// Build refuses what Parse would read differently, so parse, build and parse again always agree.
class CLxUrl
{
public:
    CLxUrl() = default;
    explicit CLxUrl(const char* text) { Parse(text); }

    // False (and the URL cleared) when the text does not follow the grammar.
    bool Parse(const char* text);
    bool Parse(const char* text, size_t length);
    void Clear();
    bool IsValid() const { return m_valid; }

    // The text last parsed or built; "" when neither succeeded.
    const char* GetText() const { return m_text.c_str(); }
    const char* GetScheme() const { return m_scheme.c_str(); }
    const char* GetHead() const { return m_head.c_str(); }

    int GetParamCount() const { return static_cast<int>(m_params.size()); }
    const char* GetKey(int index) const;
    const char* GetValue(int index) const;
    // The value of the first parameter with this key, null when there is none.
    const char* GetParam(const char* key) const;

    void SetScheme(const char* scheme);
    void SetHead(const char* head);
    void AddParam(const char* key, const char* value);
    // Replaces the value of the first parameter with this key, or adds one.
    void SetParam(const char* key, const char* value);
    void RemoveParams();
    // Composes the text from scheme, head and parameters: 0, -1 when they cannot be written
    // unambiguously (bad scheme or key, "&" in a plain value, "=" or "&" in the head, a rest
    // parameter not last, or a rest value that ends like a download range).
    int Build();

    // One-call forms of the two directions.
    static bool Split(const char* text, std::string* scheme, std::string* head,
                      std::vector<std::pair<std::string, std::string>>* params);
    static int Compose(const char* scheme, const char* head,
                       const std::vector<std::pair<std::string, std::string>>& params, std::string* text);
    // "filename" and "pathname".
    static bool IsRestKey(const char* key);

private:
    std::string m_text;
    std::string m_scheme;
    std::string m_head;
    std::vector<std::pair<std::string, std::string>> m_params;
    bool m_valid = false;
};
