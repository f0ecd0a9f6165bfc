#pragma once

#include "CLxObject.h"
#include "CLxUrl.h"

// Payload of LXEVENT_LOGIN_RESULT: the stream's URL and the result of connecting to it
// (0 success, else a negative code); of LXEVENT_STREAM_LOST: the URL, the last code, and the coming retry.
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

private:
    int m_error;
};
