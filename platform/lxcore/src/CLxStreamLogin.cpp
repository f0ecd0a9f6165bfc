/*
 * Stores the stream URL and connect result given at construction and returns them unchanged.
 */
#include "CLxStreamLogin.h"

CLxStreamLogin::CLxStreamLogin(const char* url, int error) : m_url(url), m_error(error) {}

CLxStreamLogin::~CLxStreamLogin() = default;

const CLxUrl& CLxStreamLogin::GetUrl() const
{
    return m_url;
}

int CLxStreamLogin::GetLoginError() const
{
    return m_error;
}
