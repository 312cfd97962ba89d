#pragma once

// Internal helpers over the Firebird client library; used only inside the database layer.
#include "FbError.h"

#include <QByteArray>

#include <cstring>

#include <ibase.h>

namespace FbApi {

// Turns a failed status vector into an FbError carrying the engine's own lines.
[[noreturn]] void raise(const ISC_STATUS *status);

// The rows an executed statement touched, from the engine's record counts; -1 when unknown.
qint64 affectedRows(isc_stmt_handle *handle);

inline void check(const ISC_STATUS *status)
{
    if (status[0] == 1 && status[1] != 0)
        raise(status);
}

// Appends a parameter-block item with a one-byte length (database and service attach blocks);
// a longer value is cut at 255 bytes.
inline void appendShortString(QByteArray &block, char item, const QByteArray &value)
{
    const QByteArray v = value.left(255);
    block.append(item);
    block.append(static_cast<char>(v.size()));
    block.append(v);
}

// The one text value of a singleton select (as VARCHAR(width)), for the engine to write into:
// pass descriptor() as the output of an execute, then read value().
class OneTextValue
{
public:
    explicit OneTextValue(int width) : m_buffer(width + 2, '\0')
    {
        m_out.version = SQLDA_VERSION1;
        m_out.sqln = 1;
        m_out.sqld = 1;
        m_out.sqlvar[0].sqltype = SQL_VARYING + 1;
        m_out.sqlvar[0].sqllen = static_cast<short>(width);
        m_out.sqlvar[0].sqldata = m_buffer.data();
        m_out.sqlvar[0].sqlind = &m_null;
    }
    OneTextValue(const OneTextValue &) = delete;
    OneTextValue &operator=(const OneTextValue &) = delete;

    XSQLDA *descriptor() { return &m_out; }
    bool isNull() const { return m_null != 0; }
    // The value's bytes as the engine wrote them; empty for NULL.
    QByteArray value() const
    {
        if (isNull())
            return {};
        short length;
        std::memcpy(&length, m_buffer.constData(), sizeof length);
        return m_buffer.mid(2, length);
    }

private:
    QByteArray m_buffer;
    short m_null = 0;
    XSQLDA m_out{};
};

} // namespace FbApi
