#pragma once

#include <QByteArray>
#include <QString>
#include <QTranslator>

// A language file with one text: "main_stream" as "Principal", or the right-to-left direction of a language
// ("QGuiApplication", "QT_LAYOUT_DIRECTION", "RTL"), which Qt reads at each language change.
class OneTextTranslator : public QTranslator
{
public:
    OneTextTranslator(const char* context, const char* key, const char* text)
        : m_context(context), m_key(key), m_text(text)
    {
    }
    QString translate(const char* context, const char* key, const char*, int) const override
    {
        return m_context == context && m_key == key ? QString(m_text) : QString();
    }
    bool isEmpty() const override { return false; }

private:
    QByteArray m_context;
    QByteArray m_key;
    const char* m_text;
};
