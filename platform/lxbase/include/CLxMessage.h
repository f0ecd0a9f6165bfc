#pragma once

// A message posted to a CLxThread; whoever takes it deletes it.
class CLxMessage
{
public:
    CLxMessage(unsigned code = 0, void* param1 = nullptr, void* param2 = nullptr)
        : m_code(code), m_param1(param1), m_param2(param2)
    {
    }
    virtual ~CLxMessage() = default;

    unsigned m_code;
    void* m_param1;
    void* m_param2;
};
