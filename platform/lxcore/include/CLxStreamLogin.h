#pragma once

#include "CLxObject.h"
#include "CLxUrl.h"
#include "LxStreamReason.h"

// Payload of LXEVENT_LOGIN_RESULT: the stream's URL and the result of connecting to it (0 success, else a negative
// code and why); of LXEVENT_STREAM_LOST: the URL, the last code, why the stream is away, and the coming retry.
// Valid only during the call.
class CLxStreamLogin : public CLxObject
{
public:
    CLxStreamLogin(const char* url, int error);
    ~CLxStreamLogin() override;

    virtual const CLxUrl& GetUrl() const;
    virtual int GetLoginError() const;

    CLxUrl m_url;
    // Reconnect attempt: the one that succeeded (login) or the one now waited for (lost); 0 on a first open.
    int retry = 0;
    int retryDelayMs = 0;
    // Why the open failed or the stream ended; None after a good open.
    LxStreamReason reason = LxStreamReason::None;

private:
    int m_error;
};
