#pragma once

#include "CLxObject.h"
#include "CLxUrl.h"

// Payload of LXEVENT_LOGIN_RESULT: the stream's URL and the result of connecting to it
// (0 success, else a negative code). Valid only during the call.
class CLxStreamLogin : public CLxObject
{
public:
    CLxStreamLogin(const char* url, int error);
    ~CLxStreamLogin() override;

    virtual const CLxUrl& GetUrl() const;
    virtual int GetLoginError() const;

    CLxUrl m_url;

private:
    int m_error;
};
