/**
 * The product's information pages. Relative addresses: `openExternalLink`
 * resolves them against the product page address the host hands over.
 */
export const PAGE_LINKS = {
  privacy: '/privacy',
  terms: '/terms',
  website: '/',
  contact: '/contact',
  feedback: '/feedback',
} as const;

export const APP_NAME = 'Terravo';
