#include "seri/DocumentBody.h"

#include "DocumentKeys.h"
#include "utils/algorithm/Aes.h"
#include "utils/algorithm/Base64.h"
#include "utils/algorithm/Xor.h"

namespace param::_impl {

namespace {

namespace aes = utils::algorithm::aes;

aes::AESAlgorithm aesAlgorithm(SeriAesMode mode)
{
    switch (mode) {
    case SeriAesMode::Aes128Cbc:
        return aes::AESAlgorithm::AES128_CBC;
    case SeriAesMode::Aes192Cbc:
        return aes::AESAlgorithm::AES192_CBC;
    case SeriAesMode::Aes128Ecb:
        return aes::AESAlgorithm::AES128_ECB;
    case SeriAesMode::Aes192Ecb:
        break;
    }
    return aes::AESAlgorithm::AES192_ECB;
}

const char* documentKey(SeriOption option)
{
    return kDocumentKeys[option.keyIndex()];
}

const unsigned char* bytesOf(const char* text)
{
    return reinterpret_cast<const unsigned char*>(text);
}

} // namespace

SdkError encodeDocumentBody(const std::string& text, SeriOption option, std::string& body)
{
    switch (option.bodyMode()) {
    case SeriBodyMode::Base64:
        body = utils::algorithm::base64::encode(text);
        return SdkError::Success;
    case SeriBodyMode::Xor:
        body = utils::algorithm::XOR::encode(text, documentKey(option), kDocumentKeyLength);
        return SdkError::Success;
    case SeriBodyMode::Aes: {
        const auto coded = aes::encrypt(aesAlgorithm(option.aesMode()), bytesOf(text.data()), text.size(),
                                        bytesOf(documentKey(option)), kDocumentKeyLength);
        body.assign(coded.begin(), coded.end());
        return SdkError::Success;
    }
    }
    return SdkError::InvalidArgument;
}

SdkError decodeDocumentBody(const char* body, uint64_t length, SeriOption option, std::string& text)
{
    switch (option.bodyMode()) {
    case SeriBodyMode::Base64:
        text = utils::algorithm::base64::decode(body, length);
        return SdkError::Success;
    case SeriBodyMode::Xor:
        text = utils::algorithm::XOR::decode(body, length, documentKey(option), kDocumentKeyLength);
        return SdkError::Success;
    case SeriBodyMode::Aes: {
        const auto plain = aes::decrypt(aesAlgorithm(option.aesMode()), bytesOf(body), length,
                                        bytesOf(documentKey(option)), kDocumentKeyLength);
        text.assign(plain.begin(), plain.end());
        return SdkError::Success;
    }
    }
    return SdkError::ParseError;
}

} // namespace param::_impl
