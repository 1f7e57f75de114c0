/*
 * Maps the exception being handled to an AppError. It rethrows inside try so each catch can test
 * the type, so it must be called from within a catch block.
 */
#include "core/apperror.h"

#include <new>

AppError currentError()
{
    try {
        throw;
    } catch (const AppError &error) {
        return error;
    } catch (const std::bad_alloc &) {
        return AppError(7, QStringLiteral("Out of memory"));
    } catch (const std::exception &error) {
        return AppError(ErrorNumber::MethodFailed, QString::fromLocal8Bit(error.what()));
    } catch (...) {
        return AppError(ErrorNumber::MethodFailed, QStringLiteral("Method failed"));
    }
}
