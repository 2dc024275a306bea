#pragma once

#include <QString>

#include <cstdint>
#include <type_traits>
#include <variant>

/// One value of a row as an output stores it: nothing (NULL), a whole number, a double or a text. A number is held as
/// it is, so that a row of numbers reaches the database without a QVariant or a text being made.
class OutputValue
{
public:
    /// In the order of the alternatives.
    enum Type { Null, Integer, Real, Text };

    OutputValue() = default;
    explicit OutputValue(std::int64_t integer) : m_value(integer) {}
    explicit OutputValue(double real) : m_value(real) {}
    explicit OutputValue(QString text) : m_value(std::move(text)) {}

    Type type() const { return Type(m_value.index()); }
    bool isNull() const { return type() == Null; }
    // Each for a value of its type only.
    std::int64_t integer() const { return *std::get_if<Integer>(&m_value); }
    double real() const { return *std::get_if<Real>(&m_value); }
    const QString& text() const { return *std::get_if<Text>(&m_value); }

    /// The form in a CSV file: a whole number in decimal, a double in the shortest text that reads back as the same
    /// double, a text as it is, and NULL as an empty text.
    QString toString() const;

private:
    std::variant<std::monostate, std::int64_t, double, QString> m_value;
};

/// A number or text as an output stores it: a whole number, a double or a text, which is never NULL.
template <class Value>
OutputValue outputValue(const Value& value)
{
    if constexpr (std::is_same_v<Value, OutputValue>) {
        return value;
    } else if constexpr (std::is_floating_point_v<Value>) {
        return OutputValue(double(value));
    } else if constexpr (std::is_integral_v<Value> || std::is_enum_v<Value>) {
        return OutputValue(std::int64_t(value));
    } else {
        QString text(value);
        return OutputValue(text.isNull() ? QString("") : std::move(text));
    }
}
