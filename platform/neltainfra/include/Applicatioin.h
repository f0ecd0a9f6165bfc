#pragma once

namespace INFRA
{

// The client application object: hands out the client-library context that record-server calls
// of a client take. Null until the client library registers its context.
class Applicatioin
{
public:
    static Applicatioin* GetApp();

    void* GetClientHandle() const;
    void SetClientHandle(void* handle);

private:
    Applicatioin() = default;
};

} // namespace INFRA
