#pragma once

#include <QString>

namespace mavix {

// What the user typed or pasted to save, classified: a link (with a scheme), a piece of text
// (trimmed), or nothing but white space.
class SaveInput
{
public:
    enum class Case { url, text, empty };

    // Classifies raw input: trimmed of white space and line breaks at both ends, it is a link
    // when it is an optional "http://" or "https://", two or more dot-separated labels of word
    // characters (Unicode letters included) and hyphens, and optionally "/" and a path without
    // white space; a link without a scheme gets "https://".
    explicit SaveInput(const QString &input);

    static SaveInput url(const QString &link) { return SaveInput(Case::url, link); }
    static SaveInput text(const QString &text) { return SaveInput(Case::text, text); }
    static SaveInput empty() { return SaveInput(Case::empty, {}); }

    Case which() const { return m_case; }
    // The link to save, or the trimmed text; empty for empty input.
    const QString &value() const { return m_value; }
    bool isLink() const { return m_case == Case::url; }

    friend bool operator==(const SaveInput &, const SaveInput &) = default;

private:
    SaveInput(Case c, QString value)
        : m_case(c)
        , m_value(std::move(value))
    {
    }

    Case m_case = Case::empty;
    QString m_value;
};

} // namespace mavix
